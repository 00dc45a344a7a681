/*
 * Runs a modal dialog for drawing on an icon. Input from the canvas view, buttons and shortcuts
 * goes to tools_, which holds the canvas, paint, tool, selection and history. Drawing, selection
 * and history calls return an Outcome, and Shows turns it into repaints and refreshed controls;
 * skipping it leaves the screen behind the state. The constructor builds the widgets first, then
 * fills them from that state, and fits the canvas zoom to the screen last, because the fit
 * measures the finished layout. The group of basic colours lives outside the dialog and outlasts
 * it. RunIconEditor opens the dialog and returns the edited canvas, or nothing when it is
 * cancelled.
 */
#include "view/IconEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "commands/PictureImport.h"
#include "commands/StepNames.h"
#include "desktop/Checkerboard.h"
#include "desktop/DesktopSetup.h"
#include "desktop/ErrorBox.h"
#include "desktop/IconClipboard.h"
#include "desktop/QtDesktop.h"
#include "desktop/QuestionBox.h"
#include "desktop/WindowTexts.h"
#include "editing/CanvasZoom.h"
#include "editing/Drawing.h"
#include "pictures/ImageConversion.h"
#include "pictures/PictureReaders.h"
#include "pictures/QtText.h"
#include "storage/PaletteFile.h"
#include "view/IconCanvasView.h"
#include "view/IconPreview.h"

namespace tavmiro {

// The tools, two buttons to a row, each with its key (shown in its tool tip).
struct ToolKey {
  DrawingTool tool;
  QKeyCombination key;  // a key with or without modifiers
  std::string_view text;
  std::string_view hint;  // the tool tip's second line, if any
};
// The order is the order on screen, two to a row: the pencil is index 0 (row 0, left) and the
// select tool index 6 (row 3, left). CreateShortcuts walks the same table, so a key changed here
// changes both the tool tip and the binding.
const ToolKey kToolKeys[] = {
    {DrawingTool::kPencil, Qt::Key_B, texts::kToolPencil, texts::kHintPencil},
    {DrawingTool::kEraser, Qt::Key_E, texts::kToolEraser, texts::kHintEraser},
    {DrawingTool::kFill, Qt::Key_G, texts::kToolFill, texts::kHintFill},
    {DrawingTool::kPicker, Qt::Key_I, texts::kToolPicker, texts::kHintPicker},
    {DrawingTool::kLine, Qt::Key_L, texts::kToolLine, texts::kHintLine},
    {DrawingTool::kRectangle, Qt::Key_U, texts::kToolRectangle, {}},
    {DrawingTool::kSelect, Qt::Key_M, texts::kToolSelect, texts::kHintSelect},
};

namespace {

// The checkerboard's squares in a swatch.
constexpr int kSwatchSquare = 4;
// The canvas area is never smaller than this, however small the screen.
constexpr int kSmallestRoom = 64;
// Stands in for the available area when neither the parent nor the application can name a screen.
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;
// The window manager's frame round the dialog, when the main window shows none to go by.
constexpr QSize kFrameAllowance(16, 40);
// A canvas area so large that the dialog's size follows it one for one in both directions: the
// dialog's size hint with it, less it, is what the dialog needs beside the canvas.
constexpr int kProbeSide = 4000;
// The previews of a large icon scroll within this width.
constexpr int kMaxPreviewWidth = 200;

QColor ColourOf(Colour value) {
  return ToQColor(value);
}

// Two digits a channel, padded with zeros: red 10, green 0, blue 255 gives #0A00FF.
QString HexOf(Colour value) {
  return QStringLiteral("#%1%2%3")
      .arg(Red(value), 2, 16, QLatin1Char('0'))
      .arg(Green(value), 2, 16, QLatin1Char('0'))
      .arg(Blue(value), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// A small square showing a paint: its colour, or the checkerboard for transparent.
QIcon SwatchIcon(Colour paint, QSize size) {
  // A new pixmap's contents are undefined until painted, so both branches below have to cover the
  // whole area.
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  const QRect area(QPoint(0, 0), size);
  if (paint == kTransparent) {
    FillCheckerboard(painter, area, kSwatchSquare);
  } else {
    painter.fillRect(area, ColourOf(paint));
  }
  painter.setPen(QColor(0x40, 0x40, 0x40));
  // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the frame is
  // shrunk by one: on a 14 x 14 swatch it runs from 0 to 13.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  // Painting ends here, before the icon shares the pixmap, so that no painter is still open on it.
  painter.end();
  return QIcon(pixmap);
}

// A tool tip naming the key: "鉛筆 (B)".
QString WithKey(std::string_view text, const QString& key) {
  return FromUtf8(text) + QStringLiteral(" (") + key + QStringLiteral(")");
}

// Controls the keyboard reaches with Tab; a click leaves the focus where it was.
void ReachedByTab(QWidget* widget) {
  widget->setFocusPolicy(Qt::TabFocus);
}

// The canvas's scroll area asks for the size the fit to the screen gave it (its minimum), not for
// as much of a large canvas as a scroll area would.
class CanvasArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // FitCanvasInto depends on this: it sets the minimum size and then reads the dialog's size hint,
  // which has to follow.
  QSize sizeHint() const override { return minimumSize(); }
};

// A colour of the palette. The style's thin focus line is lost round a small swatch, so a
// focused one gets a frame of the highlight colour.
class PaletteButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The button paints itself first; the frame would otherwise be covered by it.
    QToolButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A pen two pixels wide is centred on its line, so a line one pixel inside the edge fills the
    // two outermost pixels and nothing is clipped.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
};

// The 基本の色 group: a loaded palette replaces it until the program ends.
std::vector<Colour>& LoadedBasicGroup() {
  // Made from the built-in colours at the first call. The reference returned is to the one shared
  // vector, so SetBasicGroup's assignment is what later dialogs find when they build their
  // palette.
  static std::vector<Colour> group(BasicColours().begin(), BasicColours().end());
  return group;
}

// The zooms Ctrl+1 to Ctrl+4 choose.
struct ZoomKey {
  Qt::Key key;
  int zoom;
};
// These are requests: SetZoom still clamps them, so on an icon whose smallest zoom is 10, Ctrl+1
// would give 10 and not 8.
const ZoomKey kZoomKeys[] = {{Qt::Key_1, 8}, {Qt::Key_2, 16}, {Qt::Key_3, 24}, {Qt::Key_4, 40}};

// The picture on the clipboard as pixels for the canvas: our own icon type exactly as copied,
// else the picture formats on offer; alpha below 128 transparent, partial alpha over the matte,
// colours as stored, and no transparency mode (an opaque picture stays opaque).
IconCanvas ClipboardPixels() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // Our own type is tried first because Copy offers the same picture as image/png too, and the
  // general formats would otherwise be taken for our own copies as well.
  std::optional<Picture> picture = ReadOfferedIcon(data);
  if (!picture) picture = ReadOfferedPicture(data);
  const ImportSettings settings{std::nullopt, colours::kMatte};
  return CanvasFromBitmaps(TakePicture(*picture, picture->Width(), picture->Height(), settings),
                           kMaxEditableSide);
}

// The arrow keys shift the whole icon one pixel; what moves in is transparent.
struct ShiftKey {
  // The object name of the shortcut's action; the button for the same shift gets it with "Button"
  // appended, so that the two can be told apart.
  const char* name;
  Qt::Key key;
  const char* arrow;
  std::string_view hint;
  // One step in pixels: x grows to the right and y downwards, so up is 0, -1.
  int dx;
  int dy;
};
const ShiftKey kShiftKeys[] = {
    {"ShiftLeft", Qt::Key_Left, "←", texts::kActionShiftLeft, -1, 0},
    {"ShiftRight", Qt::Key_Right, "→", texts::kActionShiftRight, 1, 0},
    {"ShiftUp", Qt::Key_Up, "↑", texts::kActionShiftUp, 0, -1},
    {"ShiftDown", Qt::Key_Down, "↓", texts::kActionShiftDown, 0, 1},
};

}  // namespace

// --- the dialog

IconEditor::IconEditor(const IconCanvas& canvas, const QString& slotCaption, bool nativeDialogs,
                       QWidget* parent)
    : QDialog(parent), tools_(canvas), nativeDialogs_(nativeDialogs) {
  setObjectName(QStringLiteral("IconEditor"));
  setWindowTitle(FromUtf8(texts::kIconEditorCaption) + slotCaption);
  setModal(true);

  // The view keeps a reference to this canvas, not a copy. Edits change it in place, and showing
  // one takes no more than a repaint of the changed area.
  canvasView_ = new IconCanvasView(Canvas(), kDefaultZoom, this);
  connect(canvasView_, &IconCanvasView::Pressed, this, &IconEditor::CanvasPressed);
  connect(canvasView_, &IconCanvasView::Moved, this, &IconEditor::CanvasMoved);
  connect(canvasView_, &IconCanvasView::Released, this, &IconEditor::CanvasReleased);
  connect(canvasView_, &IconCanvasView::PointerLeft, this, &IconEditor::PointerLeft);
  // The wheel goes through the same two methods as the keys, so it has the same steps and limits.
  connect(canvasView_, &IconCanvasView::ZoomWheeled, this, [this](int step) {
    if (step > 0) ZoomIn();
    if (step < 0) ZoomOut();
  });
  canvasArea_ = new CanvasArea(this);
  canvasArea_->setObjectName(QStringLiteral("CanvasArea"));
  canvasArea_->setWidget(canvasView_);
  canvasArea_->setAlignment(Qt::AlignCenter);
  canvasArea_->setBackgroundRole(QPalette::Dark);
  // A click on the canvas leaves the keyboard focus where it was, as a click on the tool buttons
  // does.
  canvasArea_->setFocusPolicy(Qt::NoFocus);
  // Has to exist before CreatePreviewColumn, which reads its size to decide whether it needs a
  // scroll area.
  preview_ = new IconPreview(Canvas(), this);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setToolTip(FromUtf8(texts::kHintZoomKeys));
  // Room for the longest usual text in ShowStatus's format, so that the layout holds still while
  // the pointer moves and the text changes or is cleared.
  status_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000, 000  #DDDDDD")));

  auto* buttons = new QDialogButtonBox(this);
  dialogButtons_ = buttons;
  QPushButton* ok = buttons->addButton(FromUtf8(texts::kInputOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  QPushButton* cancel =
      buttons->addButton(FromUtf8(texts::kInputCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  // accept is virtual, so although QDialog's is named here, the call arrives in
  // IconEditor::accept, which may keep the dialog open to place a paste first.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &IconEditor::reject);

  auto* middle = new QVBoxLayout;
  middle->addWidget(canvasArea_, 1);
  middle->addWidget(CreateActionRows());

  auto* top = new QHBoxLayout;
  top->addWidget(CreateToolColumn(), 0, Qt::AlignTop);
  top->addLayout(middle, 1);
  // Kept in a member because FitToScreen may move the column under the tools.
  previewColumn_ = CreatePreviewColumn();
  top->addWidget(previewColumn_, 0, Qt::AlignTop);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  // The order counts from here on. AfterStep enables the undo and redo actions made here, and it
  // fills the used colours, whose rows add to the height of the tool column; FitToScreen measures
  // that height and so has to come last.
  CreateShortcuts();
  ShowPaint();
  AfterStep();
  ShowStatus();
  FitToScreen(parent);
}

// The dialog opens inside the screen's available area with every cell of the icon visible: at
// the default zoom when it fits beside the tools and the previews, else at the largest zoom that
// does; only an icon that does not fit at the smallest zoom scrolls.
// A screen too narrow for the previews beside the canvas (1280 x 1024 at scale 2) gets them
// under the tools.
void IconEditor::FitToScreen(const QWidget* parent) {
  const QScreen* screen = parent != nullptr ? parent->screen() : QApplication::primaryScreen();
  const QSize available = screen != nullptr ? screen->availableGeometry().size()
                                            : QSize(kFallbackScreenWidth, kFallbackScreenHeight);
  QSize frame = kFrameAllowance;
  // A visible main window shows how thick the frames are: an outer size of 816 x 640 round an
  // inner one of 800 x 600 gives 16 x 40. A hidden window may not have a frame yet, so the
  // allowance stands.
  if (parent != nullptr && parent->window()->isVisible()) {
    const QWidget* window = parent->window();
    frame = window->frameGeometry().size() - window->geometry().size();
  }
  const QSize room = available - frame;
  // First try with the previews beside the canvas. The second try below has its result ignored,
  // since there is no further arrangement to fall back on.
  if (FitCanvasInto(room)) return;
  // The last item of the tool column is its stretch, so this index puts the previews directly
  // below the palette and keeps the stretch at the bottom.
  toolColumnLayout_->insertWidget(toolColumnLayout_->count() - 1, previewColumn_);
  FitCanvasInto(room);
}

// The size the layout asks for now: before the dialog is first shown, a child's new minimum size
// does not reach the layouts' cached sizes by itself.
QSize IconEditor::LaidOutSize() {
  // The search goes through nested layouts too; one that kept its cached size would hand the old
  // value up to the dialog's hint.
  for (QLayout* each : findChildren<QLayout*>()) each->invalidate();
  return sizeHint();
}

// Sets the canvas's zoom and area for the room given and tells whether the whole dialog then fits.
// The space beside the canvas is measured with a probe: if the hint is 4300 x 4180 with the 4000
// probe and the area's frame adds 2, then 302 x 182 is needed beside the canvas, and a room of
// 1280 x 980 leaves 978 x 798 for it. The frame is added because the probe size includes it while
// the canvas room must not.
bool IconEditor::FitCanvasInto(QSize room) {
  const int areaFrame = 2 * canvasArea_->frameWidth();
  canvasArea_->setMinimumSize(kProbeSide, kProbeSide);
  const QSize beside = LaidOutSize() - QSize(kProbeSide, kProbeSide) + QSize(areaFrame, areaFrame);
  const QSize canvasRoom = room - beside;

  const ZoomChoice choice =
      ChooseZoom(Canvas().Width(), Canvas().Height(), canvasRoom.width(), canvasRoom.height());
  // Stays in force after the fit: SetZoom uses it as its lower limit for as long as the dialog is
  // open.
  minZoom_ = choice.smallestZoom;
  canvasView_->SetZoom(choice.zoom);
  QSize shown = canvasView_->size();
  if (choice.scrolls) {
    // The order of the two limits matters: the smallest room wins over the available one. A canvas
    // of 1281 x 1281 in a room of 978 x 50 gets 978 x 64, and a negative room still gives a usable
    // area.
    shown = shown.boundedTo(canvasRoom).expandedTo(QSize(kSmallestRoom, kSmallestRoom));
  }
  // The area's own frame is added on top, so that a canvas that fits is shown whole, without
  // scroll bars taking part of it.
  canvasArea_->setMinimumSize(shown + QSize(areaFrame, areaFrame));
  // The rows under the canvas, or a tall palette, may still make the dialog larger than the room.
  const QSize needed = LaidOutSize();
  return needed.width() <= room.width() && needed.height() <= room.height();
}

IconEditor::~IconEditor() = default;

// Places the button by its index, two to a row: index 5 goes to row 2, right column. The button is
// also recorded in toolButtons_, from which ShowTool sets the check marks and ChainTabOrder takes
// the tab order.
QToolButton* IconEditor::AddToolButton(QGridLayout* layout, int index, const ToolKey& tool) {
  auto* button = new QToolButton(this);
  // The name carries the enumerator's number, so reordering DrawingTool renames the buttons.
  button->setObjectName(QStringLiteral("Tool%1").arg(static_cast<int>(tool.tool)));
  button->setText(FromUtf8(tool.text));
  QString tip = WithKey(tool.text, QKeySequence(tool.key).toString(QKeySequence::PortableText));
  if (!tool.hint.empty()) tip += QLatin1Char('\n') + FromUtf8(tool.hint);
  button->setToolTip(tip);
  button->setCheckable(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ReachedByTab(button);
  // A click toggles a checkable button by itself, so clicking the current tool would uncheck it;
  // SetTool ends in ShowTool, which checks it again. The signal is clicked and not toggled, so
  // ShowTool's own changes do not come back here.
  connect(button, &QToolButton::clicked, this, [this, chosen = tool.tool] { SetTool(chosen); });
  toolButtons_.push_back({tool.tool, button});
  layout->addWidget(button, index / 2, index % 2);
  return button;
}

// One colour of a palette: eight to a row, a click makes it the paint.
void IconEditor::AddPaletteButton(QGridLayout* layout, int index, Colour colour) {
  // The parent is the palette's widget itself, which is where ChainTabOrder searches for the
  // buttons.
  auto* button = new PaletteButton(layout->parentWidget());
  button->setIcon(SwatchIcon(colour, QSize(14, 14)));
  button->setIconSize(QSize(14, 14));
  const QString name = colour == kTransparent ? FromUtf8(texts::kTransparentChoice) : HexOf(colour);
  button->setToolTip(name);
  // The button shows an icon without text, so the colour's name is given for screen readers as
  // well.
  button->setAccessibleName(name);
  button->setAutoRaise(true);
  ReachedByTab(button);
  connect(button, &QToolButton::clicked, this, [this, colour] { SetPaint(colour); });
  // Index 9, the tenth colour, goes to row 1, column 1.
  layout->addWidget(button, index / 8, index % 8);
}

QWidget* IconEditor::CreateToolColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  toolColumnLayout_ = layout;
  layout->setContentsMargins(0, 0, 0, 0);

  // No button group: Tab stops at every tool (a group's Tab stops at the checked one only);
  // ShowTool keeps exactly one checked.
  auto* toolGrid = new QGridLayout;
  toolGrid->setSpacing(2);
  int toolIndex = 0;
  for (const ToolKey& tool : kToolKeys) AddToolButton(toolGrid, toolIndex++, tool);
  // The buttons start unchecked; this marks the tool that tools_ starts with.
  ShowTool();
  layout->addLayout(toolGrid);

  // The pixel-perfect pencil beside the last tool, then mirror drawing.
  pixelPerfect_ = AddToggleButton("PixelPerfect", texts::kPixelPerfect, texts::kHintPixelPerfect,
                                  PixelPerfect());
  // toolIndex is now the number of tools, 7, which is row 3, right column: the place the select
  // tool leaves free. With an eighth tool it would start a row of its own.
  toolGrid->addWidget(pixelPerfect_, toolIndex / 2, toolIndex % 2);
  auto* mirrors = new QHBoxLayout;
  mirrors->setSpacing(2);
  mirrorLeftRight_ = AddToggleButton("MirrorLeftRight", texts::kMirrorLeftRight, {}, false);
  mirrorTopBottom_ = AddToggleButton("MirrorTopBottom", texts::kMirrorTopBottom, {}, false);
  mirrors->addWidget(mirrorLeftRight_);
  mirrors->addWidget(mirrorTopBottom_);
  // Reads both buttons each time, so one handler serves either of them and passes on the complete
  // pair of axes.
  const auto showMirror = [this] {
    SetMirror({mirrorLeftRight_->isChecked(), mirrorTopBottom_->isChecked()});
  };
  connect(mirrorLeftRight_, &QToolButton::toggled, this, showMirror);
  connect(mirrorTopBottom_, &QToolButton::toggled, this, showMirror);
  connect(pixelPerfect_, &QToolButton::toggled, this,
          [this](bool on) { tools_.SetPixelPerfect(on); });
  layout->addSpacing(2);
  layout->addLayout(mirrors);

  // The current colour and the transparent choice.
  auto* paintRow = new QHBoxLayout;
  swatch_ = new QToolButton(column);
  swatch_->setObjectName(QStringLiteral("CurrentColour"));
  swatch_->setToolTip(FromUtf8(texts::kHintCurrentColour));
  swatch_->setAccessibleName(FromUtf8(texts::kCurrentColour));
  swatch_->setIconSize(QSize(24, 20));
  // The colour's hex value beside the swatch.
  swatch_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  swatch_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ReachedByTab(swatch_);
  connect(swatch_, &QToolButton::clicked, this, &IconEditor::ChooseColour);
  transparentChoice_ = new QToolButton(column);
  transparentChoice_->setObjectName(QStringLiteral("TransparentChoice"));
  transparentChoice_->setText(FromUtf8(texts::kTransparentChoice));
  transparentChoice_->setCheckable(true);
  transparentChoice_->setToolTip(FromUtf8(texts::kHintTransparentToggle));
  ReachedByTab(transparentChoice_);
  transparentChoice_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // A click here chooses transparent and does not switch back: a second click unchecks the button,
  // but SetPaint leads to ShowPaint, which checks it again. ToggleTransparent is the way back to a
  // colour.
  connect(transparentChoice_, &QToolButton::clicked, this, [this] { SetPaint(kTransparent); });
  paintRow->addWidget(swatch_);
  paintRow->addWidget(transparentChoice_);
  layout->addSpacing(6);
  layout->addLayout(paintRow);

  // The palette: the colours the icon uses, then the 16 basic colours.
  layout->addSpacing(6);
  layout->addWidget(new QLabel(FromUtf8(texts::kUsedColours), column));
  usedColours_ = new QWidget(column);
  usedColours_->setObjectName(QStringLiteral("UsedColours"));
  // Left empty here; the constructor's call of AfterStep puts in the first buttons.
  usedColoursLayout_ = new QGridLayout(usedColours_);
  usedColoursLayout_->setContentsMargins(0, 0, 0, 0);
  usedColoursLayout_->setSpacing(1);
  usedColoursLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(usedColours_);
  auto* basic = new QWidget(column);
  basicColours_ = basic;
  basic->setObjectName(QStringLiteral("BasicColours"));
  paletteFiles_ = new QWidget(column);
  auto* paletteFiles = new QHBoxLayout(paletteFiles_);
  paletteFiles->setContentsMargins(0, 0, 0, 0);
  paletteFiles->setSpacing(2);
  // The group's name, and its files' buttons on the same row.
  paletteFiles->addWidget(new QLabel(FromUtf8(texts::kBasicColours), paletteFiles_));
  paletteFiles->addStretch(1);
  // Captures by reference, which is enough because the lambda is used only while this method runs;
  // the connections keep the handler, not the lambda.
  const auto addPaletteFileButton = [&](const char* name, std::string_view text,
                                        void (IconEditor::*handler)()) {
    auto* button = new QToolButton(paletteFiles_);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(FromUtf8(text));
    ReachedByTab(button);
    connect(button, &QToolButton::clicked, this, handler);
    paletteFiles->addWidget(button);
  };
  addPaletteFileButton("OpenPalette", texts::kOpenPalette, &IconEditor::OpenPalette);
  addPaletteFileButton("SavePalette", texts::kSavePalette, &IconEditor::SavePalette);
  layout->addWidget(paletteFiles_);
  basicColoursLayout_ = new QGridLayout(basic);
  basicColoursLayout_->setContentsMargins(0, 0, 0, 0);
  basicColoursLayout_->setSpacing(1);
  basicColoursLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Has to come before the minimum height is taken from the grid's first button below. That button
  // must exist, so the basic group must not be empty; OpenPalette ignores a file that yields no
  // colours.
  RebuildBasicColours();
  layout->addWidget(basic);
  // An icon without colours keeps a row of swatches' height, so the palette does not jump.
  usedColours_->setMinimumHeight(basicColoursLayout_->itemAt(0)->widget()->sizeHint().height());

  // Has to stay the last item: FitToScreen inserts the previews just before it.
  layout->addStretch(1);
  return column;
}

// The key is only named in the tool tip here; the binding is made in CreateShortcuts, so a change
// of key has to be made in both places.
QToolButton* IconEditor::AddActionButton(QLayout* layout, const char* name, std::string_view text,
                                         Rect (*action)(IconCanvas&), const QKeySequence& key) {
  // Created on the dialog, but it becomes a child of the rows' widget once its layout is placed
  // there; ChainTabOrder's search in actionRows_ relies on that.
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(FromUtf8(text));
  if (!key.isEmpty()) {
    button->setToolTip(WithKey(text, key.toString(QKeySequence::PortableText)));
  }
  ReachedByTab(button);
  connect(button, &QToolButton::clicked, this, [this, action] { Edit(action); });
  layout->addWidget(button);
  return button;
}

// Below the canvas: flips and turns on one row; shifts, clear, undo and redo on the next.
QWidget* IconEditor::CreateActionRows() {
  auto* rows = new QWidget(this);
  actionRows_ = rows;
  auto* layout = new QVBoxLayout(rows);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* turns = new QHBoxLayout;
  turns->setSpacing(2);
  AddActionButton(turns, "FlipHorizontally", texts::kActionFlipHorizontally, FlipHorizontally,
                  QKeySequence(Qt::Key_H));
  AddActionButton(turns, "FlipVertically", texts::kActionFlipVertically, FlipVertically,
                  QKeySequence(Qt::SHIFT | Qt::Key_H));
  rotateClockwise_ = AddActionButton(turns, "RotateClockwise", texts::kActionRotateClockwise,
                                     RotateClockwise, QKeySequence(Qt::Key_R));
  rotateCounterclockwise_ =
      AddActionButton(turns, "RotateCounterclockwise", texts::kActionRotateCounterclockwise,
                      RotateCounterclockwise, QKeySequence(Qt::SHIFT | Qt::Key_R));
  // Decided once, while the dialog is built; AfterStep refreshes undo and redo but not these two.
  rotateClockwise_->setEnabled(CanRotate(Canvas()));
  rotateCounterclockwise_->setEnabled(CanRotate(Canvas()));
  turns->addStretch(1);
  layout->addLayout(turns);

  auto* others = new QHBoxLayout;
  others->setSpacing(2);
  for (const ShiftKey& shift : kShiftKeys) {
    auto* button = new QToolButton(rows);
    button->setObjectName(QString::fromLatin1(shift.name) + QStringLiteral("Button"));
    button->setText(QString::fromUtf8(shift.arrow));
    button->setToolTip(WithKey(shift.hint, QString::fromUtf8(shift.arrow)));
    button->setAccessibleName(FromUtf8(shift.hint));  // not the arrow's name
    ReachedByTab(button);
    // The same handler as the arrow keys, so with a selection the button moves the selection and
    // not the icon. The two numbers are copied into the lambda.
    connect(button, &QToolButton::clicked, this,
            [this, dx = shift.dx, dy = shift.dy] { MoveOrShift(dx, dy); });
    others->addWidget(button);
  }
  AddActionButton(others, "Clear", texts::kActionClear, ClearCanvas);
  grid_ = new QCheckBox(FromUtf8(texts::kShowGrid), rows);
  grid_->setObjectName(QStringLiteral("Grid"));
  // Set before the connection below, so no signal is sent; the view starts with its grid shown,
  // and the two agree from the start.
  grid_->setChecked(true);
  grid_->setToolTip(WithKey(
      texts::kShowGrid, QKeySequence(Qt::CTRL | Qt::Key_G).toString(QKeySequence::PortableText)));
  ReachedByTab(grid_);
  // The check box leads and the view follows. Ctrl+G and SetGridShown change the box and not the
  // view, so the two cannot drift apart.
  connect(grid_, &QCheckBox::toggled, canvasView_, &IconCanvasView::SetGridShown);
  others->addWidget(grid_);
  others->addStretch(1);
  // As with the action buttons, the key here is text for the tool tip; CreateShortcuts binds it.
  const auto addHistoryButton = [&](const char* name, std::string_view text, const char* key,
                                    void (IconEditor::*handler)()) {
    auto* button = new QToolButton(rows);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(FromUtf8(text));
    button->setToolTip(WithKey(text, QString::fromLatin1(key)));
    ReachedByTab(button);
    connect(button, &QToolButton::clicked, this, handler);
    others->addWidget(button);
    return button;
  };
  undoButton_ = addHistoryButton("UndoButton", steps::kUndo, "Ctrl+Z", &IconEditor::Undo);
  redoButton_ = addHistoryButton("RedoButton", steps::kRedo, "Ctrl+Y", &IconEditor::Redo);
  layout->addLayout(others);
  return rows;
}

QWidget* IconEditor::CreatePreviewColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(FromUtf8(texts::kPreview), column));
  // A preview up to 200 pixels wide goes straight into the column; a wider one is put in a scroll
  // area, so that it does not take its width from the canvas.
  if (preview_->width() <= kMaxPreviewWidth) {
    layout->addWidget(preview_);
  } else {
    auto* area = new QScrollArea(column);
    area->setObjectName(QStringLiteral("PreviewArea"));
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(preview_);
    area->setFixedWidth(kMaxPreviewWidth + area->verticalScrollBar()->sizeHint().width());
    // Leaves height for the whole preview, a horizontal scroll bar and the frame above and below,
    // and no more, so a tall dialog does not stretch the area past its contents.
    area->setMaximumHeight(preview_->height() + area->horizontalScrollBar()->sizeHint().height() +
                           2 * area->frameWidth());
    layout->addWidget(area);
  }
  layout->addStretch(1);
  return column;
}

QAction* IconEditor::AddShortcut(const char* name, const QList<QKeySequence>& keys,
                                 const std::function<void()>& handler) {
  auto* action = new QAction(this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcuts(keys);
  // The key works whichever of the dialog's controls has the focus.
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, handler);
  // An action's shortcut takes effect only once the action has been added to a widget; being its
  // child is not enough.
  addAction(action);
  return action;
}

void IconEditor::CreateShortcuts() {
  // Undo and redo are kept in members because AfterStep enables and disables them; a disabled
  // action ignores its key.
  undo_ = AddShortcut("Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Undo(); });
  redo_ = AddShortcut(
      "Redo", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      [this] { Redo(); });
  AddShortcut("ZoomIn",
              {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
              [this] { ZoomIn(); });
  AddShortcut("ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { ZoomOut(); });
  for (const ToolKey& tool : kToolKeys) {
    AddShortcut("ToolKey", {QKeySequence(tool.key)},
                [this, chosen = tool.tool] { SetTool(chosen); });
  }
  for (const ShiftKey& shift : kShiftKeys) {
    AddShortcut(shift.name, {QKeySequence(shift.key)},
                [this, dx = shift.dx, dy = shift.dy] { MoveOrShift(dx, dy); });
  }
  AddShortcut("FlipHorizontallyKey", {QKeySequence(Qt::Key_H)}, [this] { Edit(FlipHorizontally); });
  AddShortcut("FlipVerticallyKey", {QKeySequence(Qt::SHIFT | Qt::Key_H)},
              [this] { Edit(FlipVertically); });
  AddShortcut("RotateClockwiseKey", {QKeySequence(Qt::Key_R)}, [this] { Edit(RotateClockwise); });
  AddShortcut("RotateCounterclockwiseKey", {QKeySequence(Qt::SHIFT | Qt::Key_R)},
              [this] { Edit(RotateCounterclockwise); });
  for (const ZoomKey& zoom : kZoomKeys) {
    AddShortcut("ZoomKey", {QKeySequence(Qt::CTRL | zoom.key)},
                [this, chosen = zoom.zoom] { SetZoom(chosen); });
  }
  // Goes through the check box, whose signal then changes the view.
  AddShortcut("GridKey", {QKeySequence(Qt::CTRL | Qt::Key_G)}, [this] { grid_->toggle(); });
  AddShortcut("TransparentKey", {QKeySequence(Qt::Key_X)}, [this] { ToggleTransparent(); });
  AddShortcut("SelectAll", {QKeySequence(Qt::CTRL | Qt::Key_A)},
              [this] { Shows(tools_.SelectAll()); });
  AddShortcut("Delete", {QKeySequence(Qt::Key_Delete)},
              [this] { Shows(tools_.DeleteSelection()); });
  AddShortcut("Copy", {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { Copy(); });
  AddShortcut("Cut", {QKeySequence(Qt::CTRL | Qt::Key_X)}, [this] { Cut(); });
  AddShortcut("Paste", {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { Paste(); });
}

// --- state

void IconEditor::SetTool(DrawingTool tool) {
  tools_.SetTool(tool);
  ShowTool();
}

void IconEditor::ShowTool() {
  // Exactly one button ends up checked because each tool stands once in kToolKeys.
  for (const auto& [tool, button] : toolButtons_) button->setChecked(tool == Tool());
}

void IconEditor::SetPaint(Colour paint) {
  tools_.SetPaint(paint);
  ShowPaint();
}

// Reads the paint back from tools_ instead of taking it as a parameter, so it serves SetPaint, the
// constructor and a paint changed by a tool alike.
void IconEditor::ShowPaint() {
  const Colour paint = Paint();
  swatch_->setIcon(SwatchIcon(paint, swatch_->iconSize()));
  swatch_->setText(paint == kTransparent ? FromUtf8(texts::kTransparentChoice) : HexOf(paint));
  transparentChoice_->setChecked(paint == kTransparent);
}

int IconEditor::Zoom() const {
  return canvasView_->Zoom();
}

// Clamps the zoom and keeps the middle of the view in place. Going from 8 to 16 with a viewport
// 400 wide scrolled to 100, the middle is at 300; it moves to 600, and less half the viewport that
// scrolls to 400. Near an edge the scroll bar limits the value, and the middle shifts.
void IconEditor::SetZoom(int zoom) {
  zoom = std::clamp(zoom, minZoom_, kMaxZoom);
  if (zoom == Zoom()) return;
  // The pixel at the middle of the view stays there.
  const QPointF middle(
      canvasArea_->horizontalScrollBar()->value() + canvasArea_->viewport()->width() / 2.0,
      canvasArea_->verticalScrollBar()->value() + canvasArea_->viewport()->height() / 2.0);
  // Has to be taken before the view changes, because Zoom() reads the view's current zoom.
  const double factor = static_cast<double>(zoom) / Zoom();
  canvasView_->SetZoom(zoom);
  canvasArea_->horizontalScrollBar()->setValue(
      static_cast<int>(middle.x() * factor - canvasArea_->viewport()->width() / 2.0));
  canvasArea_->verticalScrollBar()->setValue(
      static_cast<int>(middle.y() * factor - canvasArea_->viewport()->height() / 2.0));
}

void IconEditor::ZoomIn() {
  const int zoom = Zoom();
  // Below kMinZoom, where only a large icon on a small screen gets to, a whole kZoomStep would be
  // too coarse, so the zoom grows by one there. SetZoom applies the upper limit.
  SetZoom(zoom < kMinZoom ? zoom + 1 : zoom + kZoomStep);
}

void IconEditor::ZoomOut() {
  const int zoom = Zoom();
  // The larger steps stop at kMinZoom itself, even when the last one is shorter; from there the
  // zoom falls by one until SetZoom stops it at minZoom_.
  SetZoom(zoom <= kMinZoom ? zoom - 1 : std::max(zoom - kZoomStep, kMinZoom));
}

bool IconEditor::GridShown() const {
  return canvasView_->GridShown();
}

void IconEditor::SetGridShown(bool shown) {
  // Sets the box and lets its signal reach the view; an unchanged value sends no signal and does
  // nothing.
  grid_->setChecked(shown);
}

QString IconEditor::StatusText() const {
  return status_->text();
}

QWidget* IconEditor::CanvasWidget() const {
  return canvasView_;
}

QPoint IconEditor::PixelCentre(PixelPoint pixel) const {
  return canvasView_->PixelCentre(pixel);
}

// --- drawing

namespace {

PointerButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return PointerButton::kLeft;
    case Qt::RightButton:
      return PointerButton::kRight;
    default:
      return PointerButton::kOther;
  }
}

}  // namespace

void IconEditor::CanvasPressed(PixelPoint pixel, Qt::MouseButton button,
                               Qt::KeyboardModifiers modifiers) {
  // Recorded before the press is handled, because a press that ends a step already refreshes the
  // status line from it.
  pointer_ = pixel;
  const HeldKeys keys{(modifiers & Qt::ControlModifier) != 0, (modifiers & Qt::ShiftModifier) != 0};
  Shows(tools_.Press(pixel, ButtonOf(button), keys));
  // Needed also when the press changed nothing, since the pointer may be over another pixel than
  // before.
  ShowStatus();
}

void IconEditor::CanvasMoved(PixelPoint pixel) {
  // The pixel may lie outside the canvas while a button is held and the pointer is dragged out; it
  // is passed on as it is, and ShowStatus checks it before reading a colour.
  pointer_ = pixel;
  Shows(tools_.Move(pixel));
  ShowStatus();
}

void IconEditor::CanvasReleased(Qt::MouseButton button) {
  // A release brings no pixel of its own; the last press or move has already given the position.
  Shows(tools_.Release(ButtonOf(button)));
}

void IconEditor::PointerLeft() {
  pointer_.reset();
  ShowStatus();
}

void IconEditor::Edit(const IconEditSession::Edit& edit) {
  Shows(tools_.Apply(edit));
}

void IconEditor::Undo() {
  Shows(tools_.Undo());
}

void IconEditor::Redo() {
  Shows(tools_.Redo());
}

// Brings the screen up to date with what a call to tools_ did. Each part is refreshed only if the
// outcome names it, so a pointer move that changes nothing costs next to nothing.
void IconEditor::Shows(const EditorTools::Outcome& outcome) {
  if (!IsEmpty(outcome.changed)) {
    canvasView_->UpdatePixels(outcome.changed);
    preview_->update();
  }
  if (outcome.paintChanged) ShowPaint();
  if (outcome.toolChanged) ShowTool();
  if (outcome.selectionChanged) canvasView_->SetSelection(tools_.Selection());
  // During a stroke the pixels are repainted at once, but the history buttons and the used colours
  // wait for its end and are not rebuilt at each move.
  if (outcome.stepEnded) AfterStep();
}

void IconEditor::AfterStep() {
  const IconEditSession& session = Session();
  // The shortcut's action and the visible button are separate objects, so each has to be told.
  undo_->setEnabled(session.CanUndo());
  redo_->setEnabled(session.CanRedo());
  undoButton_->setEnabled(session.CanUndo());
  redoButton_->setEnabled(session.CanRedo());
  RebuildUsedColours();
  ShowStatus();
}

void IconEditor::RebuildUsedColours() {
  std::vector<Colour> used = UsedColours(Canvas(), kMaxUsedColours);
  // Unchanged colours keep their buttons, and with them the keyboard focus on a swatch. The count
  // lets the first call through even for an icon without colours, whose empty list equals the
  // initial one: that call has to reach ChainTabOrder, which lays the dialog's first tab order.
  if (used == shownUsedColours_ && usedColoursLayout_->count() > 0) return;
  shownUsedColours_ = std::move(used);
  // takeAt hands over the layout item but not its widget, so both are deleted. Deleting the widget
  // at once works because a swatch's click leads to SetPaint, which does not rebuild the palette.
  while (QLayoutItem* item = usedColoursLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int index = 0;
  for (const Colour colour : shownUsedColours_)
    AddPaletteButton(usedColoursLayout_, index++, colour);
  ChainTabOrder();
}

// Tab goes down the tools and the palette, then along the rows under the canvas, then to OK and
// キャンセル; the used colours' buttons are made afresh after a step, so the chain is laid again.
void IconEditor::ChainTabOrder() {
  QWidget* previous = nullptr;
  const auto chain = [&previous](QWidget* widget) {
    // A widget that takes no focus is passed over and previous stays as it was: with A, B and C
    // where B takes none, the link goes from A to C.
    if (widget->focusPolicy() == Qt::NoFocus) return;
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  };
  for (const auto& [tool, button] : toolButtons_) chain(button);
  chain(pixelPerfect_);
  chain(mirrorLeftRight_);
  chain(mirrorTopBottom_);
  chain(swatch_);
  chain(transparentChoice_);
  for (QToolButton* button : usedColours_->findChildren<QToolButton*>()) chain(button);
  for (QToolButton* button : basicColours_->findChildren<QToolButton*>()) chain(button);
  for (QToolButton* button : paletteFiles_->findChildren<QToolButton*>()) chain(button);
  for (QWidget* button : actionRows_->findChildren<QToolButton*>()) chain(button);
  // A check box, so the search for tool buttons above does not find it.
  chain(grid_);
  for (QWidget* button : dialogButtons_->findChildren<QPushButton*>()) chain(button);
}

void IconEditor::ShowStatus() {
  // Without a pointer, or with one beyond the edge, the line is empty; the test also has to come
  // before At, which is asked for pixels of the canvas only.
  if (!pointer_ || !Canvas().Contains(*pointer_)) {
    status_->clear();
    return;
  }
  const Colour value = Canvas().At(*pointer_);
  // For example "12, 5  #FF0000", counted from 0 at the top left.
  status_->setText(
      QStringLiteral("%1, %2  %3")
          .arg(pointer_->x)
          .arg(pointer_->y)
          .arg(value == kTransparent ? FromUtf8(texts::kTransparentChoice) : HexOf(value)));
}

void IconEditor::ChooseColour() {
  // Has to come before the dialog is built, which is when it takes its texts.
  InstallQtTranslations();
  // Transparent has no colour the dialog could show, so it opens at black then.
  QColorDialog dialog(Paint() == kTransparent ? QColor(Qt::black) : ColourOf(Paint()), this);
  dialog.setObjectName(QStringLiteral("IconColourDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog, !nativeDialogs_);
  if (dialog.exec() != QDialog::Accepted) return;
  SetPaint(FromQColor(dialog.selectedColor()));
}

QToolButton* IconEditor::AddToggleButton(const char* name, std::string_view text,
                                         std::string_view hint, bool checked) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(FromUtf8(text));
  if (!hint.empty()) button->setToolTip(FromUtf8(hint));
  button->setCheckable(true);
  // Set before the caller connects anything, so the initial state triggers no handler.
  button->setChecked(checked);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ReachedByTab(button);
  return button;
}

const std::vector<Colour>& IconEditor::BasicGroup() {
  return LoadedBasicGroup();
}

void IconEditor::SetBasicGroup(std::vector<Colour> colours) {
  // Changes the stored group only; an open dialog shows it after RebuildBasicColours.
  LoadedBasicGroup() = std::move(colours);
}

void IconEditor::RebuildBasicColours() {
  // Leaves the tab order to the caller: OpenPalette lays it afterwards, and while the dialog is
  // built the first RebuildUsedColours does.
  while (QLayoutItem* item = basicColoursLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int index = 0;
  for (const Colour colour : BasicGroup()) AddPaletteButton(basicColoursLayout_, index++, colour);
}

// Setting a button calls this method again through its toggled signal. Going from neither axis to
// both, the first button brings a nested call with left-right alone, the second one with both. It
// ends there, because a button set to the state it already has sends no signal, and the last call
// leaves both axes set.
void IconEditor::SetMirror(MirrorAxes axes) {
  tools_.SetMirror(axes);
  mirrorLeftRight_->setChecked(axes.leftRight);
  mirrorTopBottom_->setChecked(axes.topBottom);
  canvasView_->SetMirror(axes);
}

// With a selection only that moves, and the rest of the icon stays; without one the whole canvas
// is shifted as an ordinary edit.
void IconEditor::MoveOrShift(int dx, int dy) {
  if (tools_.Selection()) {
    Shows(tools_.MoveSelection(dx, dy));
    return;
  }
  Edit([dx, dy](IconCanvas& canvas) { return Shift(canvas, dx, dy); });
}

// With red as the paint, the first call remembers red and chooses transparent, and the next one
// brings red back.
void IconEditor::ToggleTransparent() {
  if (Paint() != kTransparent) {
    colourBeforeTransparent_ = Paint();
    SetPaint(kTransparent);
  } else {
    SetPaint(colourBeforeTransparent_);
  }
}

// --- the clipboard

void IconEditor::Copy() {
  // As PNG with alpha for other programs, and under our own type for our own pastes.
  const QByteArray png = EncodeIconPng(ImageOfCanvas(tools_.SelectedPixels()));
  // Not deleted here: the clipboard takes ownership in setMimeData.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/png"), png);
  data->setData(kIconMimeType, png);
  QApplication::clipboard()->setMimeData(data);
}

void IconEditor::Cut() {
  // Has to come first, while the pixels to be copied are still there.
  Copy();
  if (tools_.Selection()) {
    Shows(tools_.DeleteSelection());
  } else {
    Edit(ClearCanvas);
  }
}

void IconEditor::Paste() {
  RunHandler(this, [this] {
    // The clipboard is read before tools_.Paste is entered, so if reading throws, the canvas, the
    // selection and the current tool stay as they were.
    Shows(tools_.Paste(ClipboardPixels(), FirstCellInView()));
    SetTool(DrawingTool::kSelect);
  });
}

// Where a paste is put: the cell at the top left corner of what is visible. At zoom 16 and
// scrolled by 100 that is column 6. A small canvas is centred in its area, so the corner lies
// outside it: 40 pixels to the left gives -3, which is raised to 0.
PixelPoint IconEditor::FirstCellInView() const {
  const QPoint corner = canvasView_->mapFrom(canvasArea_->viewport(), QPoint(0, 0));
  const PixelPoint cell = canvasView_->PixelAt(corner);
  return {std::max(cell.x, 0), std::max(cell.y, 0)};
}

// --- palette files

std::optional<std::string> IconEditor::ChoosePaletteFile(bool save) {
  InstallQtTranslations();
  QFileDialog dialog(this);
  dialog.setObjectName(save ? QStringLiteral("SavePaletteDialog")
                            : QStringLiteral("OpenPaletteDialog"));
  dialog.setWindowTitle(FromUtf8(save ? texts::kSavePalette : texts::kOpenPalette));
  const QString gimp = FromUtf8(texts::kGimpPaletteFilter);
  const QString list = FromUtf8(texts::kColourListFilter);
  dialog.setNameFilters({gimp, list, FromUtf8(texts::kAllFilesFilterName)});
  dialog.setOption(QFileDialog::DontUseNativeDialog, !nativeDialogs_);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Matches the first filter, which the dialog starts with; the connection below sees only later
    // changes.
    dialog.setDefaultSuffix(QStringLiteral("gpl"));
    // A name without an extension takes the chosen format's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, list](const QString& filter) {
      dialog.setDefaultSuffix(filter == list ? QStringLiteral("hex") : QStringLiteral("gpl"));
    });
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // The second test protects constFirst below, which needs at least one entry.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The path as bytes in the file system's own encoding, so names beyond ASCII reach the file
  // functions in the form the system uses.
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

void IconEditor::OpenPalette() {
  const std::optional<std::string> path = ChoosePaletteFile(false);
  if (!path) return;
  RunHandler(this, [this, &path] {
    // A bad line refuses the whole file before anything changes.
    std::vector<Colour> colours = LoadPalette(*path);
    // A file that yields no colours leaves the current group in place; an empty one would leave
    // CreateToolColumn without the first button it measures.
    if (colours.empty()) return;
    SetBasicGroup(std::move(colours));
    RebuildBasicColours();
    // The old buttons have gone with their places in the tab order, and new ones would otherwise
    // come at its end.
    ChainTabOrder();
  });
}

void IconEditor::SavePalette() {
  const std::optional<std::string> path = ChoosePaletteFile(true);
  if (!path) return;
  // The namespace is needed: inside the class the plain name means this method, which hides the
  // function that writes the file.
  RunHandler(this, [&path] { tavmiro::SavePalette(*path, BasicGroup()); });
}

// --- closing

bool IconEditor::ConfirmDiscard() {
  // Escape and the close box answer いいえ: nothing drawn is lost.
  return AskQuestion(this, QStringLiteral("ConfirmDiscardBox"), FromUtf8(texts::kDiscardEditsText),
                     {false, Answer::kNo, Answer::kNo}) == Answer::kYes;
}

void IconEditor::accept() {
  // A stroke still in progress is ended first, so that its pixels belong to the result.
  Shows(tools_.FinishStroke());
  // While a paste is still held, OK only places it on the canvas and the dialog stays open to show
  // the result; the next OK closes it.
  if (tools_.HoldsPaste()) {
    Shows(tools_.PlaceSelection());
    return;
  }
  QDialog::accept();
}

void IconEditor::keyPressEvent(QKeyEvent* event) {
  // Escape drops the selection (a paste's pixels with it); only without one does it close.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Selection()) {
    Shows(tools_.FinishStroke());
    Shows(tools_.DropSelection());
    // The key must not go on to QDialog, which answers Escape by calling reject.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void IconEditor::reject() {
  // Comes before the question, so that a stroke in progress already counts as a change. Cancel,
  // Escape and the close box all end up here.
  Shows(tools_.FinishStroke());
  if (Session().Changed() && !ConfirmDiscard()) return;
  QDialog::reject();
}

// --- opening

std::optional<IconCanvas> RunIconEditor(const IconCanvas& canvas, const QString& slotCaption,
                                        bool nativeDialogs, QWidget* parent) {
  // Works on the editor's own canvas; the one passed in is const and stays as it was if the dialog
  // is cancelled. On OK the result is returned by value, because the editor is gone when this
  // function returns.
  IconEditor editor(canvas, slotCaption, nativeDialogs, parent);
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.Canvas();
}

}  // namespace tavmiro
