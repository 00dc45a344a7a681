#include "view/IconEditor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/Text.h"
#include "commands/Commands.h"
#include "desktop/DesktopSetup.h"
#include "desktop/WindowTexts.h"
#include "editing/Drawing.h"
#include "pictures/ImageConversion.h"
#include "pictures/QtText.h"

namespace tavmiro {
namespace {

// The checkerboard behind transparent pixels.
const QColor kCheckLight(0xFF, 0xFF, 0xFF);
const QColor kCheckDark(0xCC, 0xCC, 0xCC);
// Grid lines between pixels, seen on light and dark colours alike.
const QColor kGridColour(0x80, 0x80, 0x80, 0x90);
// The dark background of the previews.
constexpr Colour kDarkPreview = Rgb(0x40, 0x40, 0x40);
// Grid lines are drawn from this zoom on: below it they would hide the pixels.
constexpr int kGridMinZoom = 4;
// The checkerboard's squares where pixels are smaller than that.
constexpr int kSmallCheck = 4;
// What the dialog needs beside its canvas (tools and previews; buttons, status and caption), for
// fitting a large icon's zoom to the screen.
constexpr QSize kRoomBesideCanvas(560, 160);
constexpr int kSmallestRoom = 64;
constexpr int kFallbackScreenWidth = 1024;
constexpr int kFallbackScreenHeight = 768;
// The previews of a large icon scroll within this width.
constexpr int kMaxPreviewWidth = 200;

QColor ColourOf(Colour value) {
  return ToQColor(value);
}

// floor(a / b) for b > 0, also for negative a (a pointer left or above the canvas).
int FloorDivide(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void FillChecks(QPainter& painter, const QRect& area, int square) {
  square = std::max(square, 1);
  painter.fillRect(area, kCheckLight);
  for (int y = area.top(); y <= area.bottom(); y += square) {
    for (int x = area.left(); x <= area.right(); x += square) {
      if ((FloorDivide(x, square) + FloorDivide(y, square)) % 2 == 0) continue;
      painter.fillRect(QRect(x, y, square, square).intersected(area), kCheckDark);
    }
  }
}

// The canvas as a picture with alpha: transparent pixels fully transparent.
QImage ImageOfCanvas(const IconCanvas& canvas) {
  QImage image(canvas.Width(), canvas.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < canvas.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < canvas.Width(); ++x) {
      const Colour value = canvas.At({x, y});
      line[x] =
          value == kTransparent ? qRgba(0, 0, 0, 0) : qRgb(Red(value), Green(value), Blue(value));
    }
  }
  return image;
}

QString HexOf(Colour value) {
  return QStringLiteral("#%1%2%3")
      .arg(Red(value), 2, 16, QLatin1Char('0'))
      .arg(Green(value), 2, 16, QLatin1Char('0'))
      .arg(Blue(value), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// A small square showing a paint: its colour, or the checkerboard for transparent.
QIcon SwatchIcon(Colour paint, QSize size) {
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  const QRect area(QPoint(0, 0), size);
  if (paint == kTransparent) {
    FillChecks(painter, area, kSmallCheck);
  } else {
    painter.fillRect(area, ColourOf(paint));
  }
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  painter.end();
  return QIcon(pixmap);
}

// The arrow keys shift the whole icon one pixel; what moves in is transparent.
struct ShiftKey {
  const char* name;
  Qt::Key key;
  const char* arrow;
  std::string_view hint;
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

// --- the zoomed canvas

class IconCanvasView : public QWidget {
 public:
  explicit IconCanvasView(IconEditor& editor) : QWidget(&editor), editor_(editor) {
    setObjectName(QStringLiteral("Canvas"));
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Resize();
  }

  void Resize() {
    const IconCanvas& canvas = editor_.Canvas();
    setFixedSize(canvas.Width() * editor_.Zoom() + 1, canvas.Height() * editor_.Zoom() + 1);
    update();
  }

  // Repaints the pixels of the area (and the grid lines round them).
  void UpdatePixels(const Rect& area) {
    if (IsEmpty(area)) return;
    const int zoom = editor_.Zoom();
    update(QRect(area.left * zoom, area.top * zoom, (area.right - area.left) * zoom + 1,
                 (area.bottom - area.top) * zoom + 1));
  }

  PixelPoint PixelAt(const QPointF& position) const {
    const int zoom = editor_.Zoom();
    return {FloorDivide(static_cast<int>(std::floor(position.x())), zoom),
            FloorDivide(static_cast<int>(std::floor(position.y())), zoom)};
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().color(QPalette::Window));
    const IconCanvas& canvas = editor_.Canvas();
    const int zoom = editor_.Zoom();
    const int left = std::max(0, dirty.left() / zoom);
    const int top = std::max(0, dirty.top() / zoom);
    const int right = std::min(canvas.Width(), dirty.right() / zoom + 1);
    const int bottom = std::min(canvas.Height(), dirty.bottom() / zoom + 1);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const QRect cell(x * zoom, y * zoom, zoom, zoom);
        const Colour value = canvas.At({x, y});
        if (value == kTransparent && zoom >= kGridMinZoom) {
          // Four squares a pixel, so that every transparent pixel shows as one.
          painter.fillRect(cell, kCheckLight);
          const int half = zoom / 2;
          painter.fillRect(QRect(cell.left() + half, cell.top(), zoom - half, half), kCheckDark);
          painter.fillRect(QRect(cell.left(), cell.top() + half, half, zoom - half), kCheckDark);
        } else if (value == kTransparent) {
          // Pixels too small for squares of their own take part in squares of 4 screen pixels.
          const bool dark = (cell.left() / kSmallCheck + cell.top() / kSmallCheck) % 2 != 0;
          painter.fillRect(cell, dark ? kCheckDark : kCheckLight);
        } else {
          painter.fillRect(cell, ColourOf(value));
        }
      }
    }
    if (editor_.GridShown() && zoom >= kGridMinZoom) {
      painter.setPen(kGridColour);
      for (int x = left; x <= right; ++x) {
        painter.drawLine(x * zoom, top * zoom, x * zoom, bottom * zoom);
      }
      for (int y = top; y <= bottom; ++y) {
        painter.drawLine(left * zoom, y * zoom, right * zoom, y * zoom);
      }
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    editor_.CanvasPressed(PixelAt(event->position()), event->button(), event->modifiers());
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    editor_.CanvasMoved(PixelAt(event->position()));
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    editor_.CanvasReleased(event->button());
    event->accept();
  }
  void leaveEvent(QEvent* event) override {
    editor_.PointerLeft();
    QWidget::leaveEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
      event->ignore();  // the scroll area scrolls
      return;
    }
    const int steps = event->angleDelta().y();
    if (steps > 0) editor_.ZoomIn();
    if (steps < 0) editor_.ZoomOut();
    event->accept();
  }

 private:
  IconEditor& editor_;
};

// --- the previews: 1x and 2x over the tool-bar face, white, dark grey and the checkerboard

class IconPreview : public QWidget {
 public:
  static constexpr int kMargin = 6;
  // Larger icons are previewed at 1x only.
  static constexpr int kMaxDoubledSide = 64;

  explicit IconPreview(IconEditor& editor) : QWidget(&editor), editor_(editor) {
    setObjectName(QStringLiteral("Preview"));
    const IconCanvas& canvas = editor_.Canvas();
    const int scales = Scales();
    int width = 0;
    for (int scale = 1; scale <= scales; ++scale) width = canvas.Width() * scale + 2 * kMargin;
    int height = 0;
    for (int scale = 1; scale <= scales; ++scale) height += canvas.Height() * scale + 2 * kMargin;
    setFixedSize(width * 4, height);
  }

  int Scales() const {
    const IconCanvas& canvas = editor_.Canvas();
    return std::max(canvas.Width(), canvas.Height()) <= kMaxDoubledSide ? 2 : 1;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const IconCanvas& canvas = editor_.Canvas();
    const QImage icon = ImageOfCanvas(canvas);
    const int tileWidth = width() / 4;
    int top = 0;
    for (int scale = 1; scale <= Scales(); ++scale) {
      const int tileHeight = canvas.Height() * scale + 2 * kMargin;
      for (int background = 0; background < 4; ++background) {
        const QRect tile(background * tileWidth, top, tileWidth, tileHeight);
        switch (background) {
          case 0:
            painter.fillRect(tile, ColourOf(colours::kMatte));
            break;
          case 1:
            painter.fillRect(tile, Qt::white);
            break;
          case 2:
            painter.fillRect(tile, ColourOf(kDarkPreview));
            break;
          default:
            FillChecks(painter, tile, kSmallCheck);
            break;
        }
        const QSize size(canvas.Width() * scale, canvas.Height() * scale);
        const QPoint at(tile.left() + (tile.width() - size.width()) / 2,
                        tile.top() + (tile.height() - size.height()) / 2);
        painter.drawImage(QRect(at, size), icon);
      }
      top += tileHeight;
    }
  }

 private:
  IconEditor& editor_;
};

// --- the dialog

IconEditor::IconEditor(const IconCanvas& canvas, const QString& slotCaption, bool nativeDialogs,
                       QWidget* parent)
    : QDialog(parent), session_(canvas), nativeDialogs_(nativeDialogs) {
  setObjectName(QStringLiteral("IconEditor"));
  setWindowTitle(FromUtf8(texts::kIconEditorCaption) + slotCaption);
  setModal(true);

  // A 16 x 16 icon opens at the default zoom; another size at the zoom that fits the screen
  // beside the tools and the previews.
  const QScreen* screen = parent != nullptr ? parent->screen() : QApplication::primaryScreen();
  const QSize available = screen != nullptr ? screen->availableGeometry().size()
                                            : QSize(kFallbackScreenWidth, kFallbackScreenHeight);
  const QSize room(
      std::max(available.width() * 9 / 10 - kRoomBesideCanvas.width(), kSmallestRoom),
      std::max(available.height() * 9 / 10 - kRoomBesideCanvas.height(), kSmallestRoom));
  if (canvas.Width() != TImageList::kDefaultSize || canvas.Height() != TImageList::kDefaultSize) {
    const int fitted = std::min(room.width() / std::max(canvas.Width(), 1),
                                room.height() / std::max(canvas.Height(), 1));
    zoom_ = std::clamp(fitted, 1, kDefaultZoom);
    minZoom_ = std::min(kMinZoom, zoom_);
  }

  canvasView_ = new IconCanvasView(*this);
  canvasArea_ = new QScrollArea(this);
  canvasArea_->setObjectName(QStringLiteral("CanvasArea"));
  canvasArea_->setWidget(canvasView_);
  canvasArea_->setAlignment(Qt::AlignCenter);
  canvasArea_->setBackgroundRole(QPalette::Dark);
  const QSize shown = canvasView_->size().boundedTo(room) + QSize(4, 4);
  canvasArea_->setMinimumSize(shown);
  preview_ = new IconPreview(*this);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000, 000  #DDDDDD")));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(FromUtf8(texts::kInputOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  QPushButton* cancel =
      buttons->addButton(FromUtf8(texts::kInputCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &IconEditor::reject);

  auto* middle = new QVBoxLayout;
  middle->addWidget(canvasArea_, 1);
  middle->addWidget(CreateActionRows());

  auto* top = new QHBoxLayout;
  top->addWidget(CreateToolColumn(), 0, Qt::AlignTop);
  top->addLayout(middle, 1);
  top->addWidget(CreatePreviewColumn(), 0, Qt::AlignTop);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  CreateShortcuts();
  ShowPaint();
  AfterStep();
  ShowStatus();
}

IconEditor::~IconEditor() = default;

QToolButton* IconEditor::AddToolButton(QGridLayout* layout, int row, int column, DrawingTool tool,
                                       std::string_view text, std::string_view hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("Tool%1").arg(static_cast<int>(tool)));
  button->setText(FromUtf8(text));
  button->setToolTip(FromUtf8(hint));
  button->setCheckable(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setFocusPolicy(Qt::NoFocus);
  tools_->addButton(button, static_cast<int>(tool));
  layout->addWidget(button, row, column);
  return button;
}

// One colour of a palette: eight to a row, a click makes it the paint.
void IconEditor::AddPaletteButton(QGridLayout* layout, int index, Colour colour) {
  auto* button = new QToolButton(layout->parentWidget());
  button->setIcon(SwatchIcon(colour, QSize(14, 14)));
  button->setIconSize(QSize(14, 14));
  button->setToolTip(HexOf(colour));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, [this, colour] { SetPaint(colour); });
  layout->addWidget(button, index / 8, index % 8);
}

QWidget* IconEditor::CreateToolColumn() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  tools_ = new QButtonGroup(this);
  tools_->setExclusive(true);
  auto* toolGrid = new QGridLayout;
  toolGrid->setSpacing(2);
  AddToolButton(toolGrid, 0, 0, DrawingTool::kPencil, texts::kToolPencil, texts::kHintPencil);
  AddToolButton(toolGrid, 0, 1, DrawingTool::kEraser, texts::kToolEraser, texts::kToolEraser);
  AddToolButton(toolGrid, 1, 0, DrawingTool::kFill, texts::kToolFill, texts::kToolFill);
  AddToolButton(toolGrid, 1, 1, DrawingTool::kPicker, texts::kToolPicker, texts::kHintPicker);
  AddToolButton(toolGrid, 2, 0, DrawingTool::kLine, texts::kToolLine, texts::kToolLine);
  AddToolButton(toolGrid, 2, 1, DrawingTool::kRectangle, texts::kToolRectangle,
                texts::kToolRectangle);
  tools_->button(static_cast<int>(tool_))->setChecked(true);
  connect(tools_, &QButtonGroup::idClicked, this,
          [this](int id) { SetTool(static_cast<DrawingTool>(id)); });
  layout->addLayout(toolGrid);

  // The current colour and the transparent choice.
  auto* paintRow = new QHBoxLayout;
  swatch_ = new QToolButton(column);
  swatch_->setObjectName(QStringLiteral("CurrentColour"));
  swatch_->setToolTip(FromUtf8(texts::kHintCurrentColour));
  swatch_->setIconSize(QSize(40, 20));
  swatch_->setFocusPolicy(Qt::NoFocus);
  connect(swatch_, &QToolButton::clicked, this, &IconEditor::ChooseColour);
  transparentChoice_ = new QToolButton(column);
  transparentChoice_->setObjectName(QStringLiteral("TransparentChoice"));
  transparentChoice_->setText(FromUtf8(texts::kTransparentChoice));
  transparentChoice_->setCheckable(true);
  transparentChoice_->setFocusPolicy(Qt::NoFocus);
  transparentChoice_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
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
  usedColoursLayout_ = new QGridLayout(usedColours_);
  usedColoursLayout_->setContentsMargins(0, 0, 0, 0);
  usedColoursLayout_->setSpacing(1);
  usedColoursLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(usedColours_);
  layout->addWidget(new QLabel(FromUtf8(texts::kBasicColours), column));
  auto* basic = new QWidget(column);
  basic->setObjectName(QStringLiteral("BasicColours"));
  auto* basicLayout = new QGridLayout(basic);
  basicLayout->setContentsMargins(0, 0, 0, 0);
  basicLayout->setSpacing(1);
  basicLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  int index = 0;
  for (const Colour colour : BasicColours()) AddPaletteButton(basicLayout, index++, colour);
  layout->addWidget(basic);

  layout->addSpacing(6);
  grid_ = new QCheckBox(FromUtf8(texts::kShowGrid), column);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setChecked(true);
  grid_->setFocusPolicy(Qt::NoFocus);
  connect(grid_, &QCheckBox::toggled, this, [this] { canvasView_->update(); });
  layout->addWidget(grid_);
  layout->addStretch(1);
  return column;
}

QToolButton* IconEditor::AddActionButton(QLayout* layout, const char* name, std::string_view text,
                                         Rect (*action)(IconCanvas&)) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(FromUtf8(text));
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, [this, action] { Edit(action); });
  layout->addWidget(button);
  return button;
}

// Below the canvas: flips and turns on one row; shifts, clear, undo and redo on the next.
QWidget* IconEditor::CreateActionRows() {
  auto* rows = new QWidget(this);
  auto* layout = new QVBoxLayout(rows);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* turns = new QHBoxLayout;
  turns->setSpacing(2);
  AddActionButton(turns, "FlipHorizontally", texts::kActionFlipHorizontally, FlipHorizontally);
  AddActionButton(turns, "FlipVertically", texts::kActionFlipVertically, FlipVertically);
  rotateClockwise_ =
      AddActionButton(turns, "RotateClockwise", texts::kActionRotateClockwise, RotateClockwise);
  rotateCounterclockwise_ =
      AddActionButton(turns, "RotateCounterclockwise", texts::kActionRotateCounterclockwise,
                      RotateCounterclockwise);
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
    button->setToolTip(FromUtf8(shift.hint));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, dx = shift.dx, dy = shift.dy] {
      Edit([dx, dy](IconCanvas& canvas) { return Shift(canvas, dx, dy); });
    });
    others->addWidget(button);
  }
  AddActionButton(others, "Clear", texts::kActionClear, ClearCanvas);
  others->addStretch(1);
  const auto addHistoryButton = [&](const char* name, std::string_view text, const char* key,
                                    void (IconEditor::*handler)()) {
    auto* button = new QToolButton(rows);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(FromUtf8(text));
    button->setToolTip(FromUtf8(text) + QStringLiteral(" (") + QString::fromLatin1(key) +
                       QStringLiteral(")"));
    button->setFocusPolicy(Qt::NoFocus);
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
  if (preview_->width() <= kMaxPreviewWidth) {
    layout->addWidget(preview_);
  } else {
    auto* area = new QScrollArea(column);
    area->setObjectName(QStringLiteral("PreviewArea"));
    area->setWidget(preview_);
    area->setFixedWidth(kMaxPreviewWidth + area->verticalScrollBar()->sizeHint().width());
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
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, handler);
  addAction(action);
  return action;
}

void IconEditor::CreateShortcuts() {
  undo_ = AddShortcut("Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { Undo(); });
  redo_ = AddShortcut(
      "Redo", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      [this] { Redo(); });
  AddShortcut("ZoomIn",
              {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
              [this] { ZoomIn(); });
  AddShortcut("ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { ZoomOut(); });
  for (const ShiftKey& shift : kShiftKeys) {
    AddShortcut(shift.name, {QKeySequence(shift.key)}, [this, dx = shift.dx, dy = shift.dy] {
      Edit([dx, dy](IconCanvas& canvas) { return Shift(canvas, dx, dy); });
    });
  }
}

// --- state

void IconEditor::SetTool(DrawingTool tool) {
  tool_ = tool;
  if (QAbstractButton* button = tools_->button(static_cast<int>(tool))) button->setChecked(true);
}

void IconEditor::SetPaint(Colour paint) {
  paint_ = QuantisedPaint(paint);
  ShowPaint();
}

void IconEditor::ShowPaint() {
  swatch_->setIcon(SwatchIcon(paint_, swatch_->iconSize()));
  swatch_->setText(paint_ == kTransparent ? FromUtf8(texts::kTransparentChoice) : HexOf(paint_));
  transparentChoice_->setChecked(paint_ == kTransparent);
}

void IconEditor::SetZoom(int zoom) {
  zoom = std::clamp(zoom, minZoom_, kMaxZoom);
  if (zoom == zoom_) return;
  // The pixel at the middle of the view stays there.
  const QPointF middle(
      canvasArea_->horizontalScrollBar()->value() + canvasArea_->viewport()->width() / 2.0,
      canvasArea_->verticalScrollBar()->value() + canvasArea_->viewport()->height() / 2.0);
  const double factor = static_cast<double>(zoom) / zoom_;
  zoom_ = zoom;
  canvasView_->Resize();
  canvasArea_->horizontalScrollBar()->setValue(
      static_cast<int>(middle.x() * factor - canvasArea_->viewport()->width() / 2.0));
  canvasArea_->verticalScrollBar()->setValue(
      static_cast<int>(middle.y() * factor - canvasArea_->viewport()->height() / 2.0));
}

void IconEditor::ZoomIn() {
  SetZoom(zoom_ < kMinZoom ? zoom_ + 1 : zoom_ + kZoomStep);
}

void IconEditor::ZoomOut() {
  SetZoom(zoom_ <= kMinZoom ? zoom_ - 1 : std::max(zoom_ - kZoomStep, kMinZoom));
}

bool IconEditor::GridShown() const {
  return grid_ != nullptr && grid_->isChecked();
}

void IconEditor::SetGridShown(bool shown) {
  grid_->setChecked(shown);
}

QString IconEditor::StatusText() const {
  return status_->text();
}

QWidget* IconEditor::CanvasWidget() const {
  return canvasView_;
}

QPoint IconEditor::PixelCentre(PixelPoint pixel) const {
  return QPoint(pixel.x * zoom_ + zoom_ / 2, pixel.y * zoom_ + zoom_ / 2);
}

// --- drawing

void IconEditor::CanvasPressed(PixelPoint pixel, Qt::MouseButton button,
                               Qt::KeyboardModifiers modifiers) {
  pointer_ = pixel;
  // A press of the stroke's own button means its release went elsewhere: that stroke is over.
  if (stroke_ && button == stroke_->button) CanvasReleased(button);
  if (stroke_ || (button != Qt::LeftButton && button != Qt::RightButton)) return;
  if ((modifiers & Qt::ControlModifier) != 0 || tool_ == DrawingTool::kPicker) {
    Pick(pixel);
    return;
  }
  const Colour paint =
      button == Qt::RightButton || tool_ == DrawingTool::kEraser ? kTransparent : paint_;
  if (tool_ == DrawingTool::kFill) {
    Edit([pixel, paint](IconCanvas& canvas) { return FloodFill(canvas, pixel, paint); });
    return;
  }
  stroke_ = Stroke{button, paint, pixel, pixel};
  session_.BeginStroke();
  if (tool_ == DrawingTool::kLine || tool_ == DrawingTool::kRectangle) {
    Shows(DrawShape(pixel));
  } else {
    Shows(session_.Apply(
        [pixel, paint](IconCanvas& canvas) { return DrawPoint(canvas, pixel, paint); }));
  }
  ShowStatus();
}

void IconEditor::CanvasMoved(PixelPoint pixel) {
  pointer_ = pixel;
  if (stroke_ && pixel != stroke_->last) {
    if (tool_ == DrawingTool::kLine || tool_ == DrawingTool::kRectangle) {
      const Rect reverted = session_.RevertStroke();
      Shows(Union(reverted, DrawShape(pixel)));
    } else {
      // Consecutive pointer positions are joined, however fast the pointer moves.
      const PixelPoint from = stroke_->last;
      const Colour paint = stroke_->paint;
      Shows(session_.Apply([from, pixel, paint](IconCanvas& canvas) {
        return DrawLine(canvas, from, pixel, paint);
      }));
    }
    stroke_->last = pixel;
  }
  ShowStatus();
}

void IconEditor::CanvasReleased(Qt::MouseButton button) {
  if (!stroke_ || button != stroke_->button) return;
  stroke_.reset();
  session_.EndStroke();
  AfterStep();
}

void IconEditor::PointerLeft() {
  pointer_.reset();
  ShowStatus();
}

Rect IconEditor::DrawShape(PixelPoint to) {
  const PixelPoint from = stroke_->anchor;
  const Colour paint = stroke_->paint;
  if (tool_ == DrawingTool::kLine) {
    return session_.Apply(
        [from, to, paint](IconCanvas& canvas) { return DrawLine(canvas, from, to, paint); });
  }
  return session_.Apply([from, to, paint](IconCanvas& canvas) {
    return DrawRectangleOutline(canvas, from, to, paint);
  });
}

void IconEditor::Pick(PixelPoint pixel) {
  if (!Canvas().Contains(pixel)) return;
  SetPaint(PickColour(Canvas(), pixel));
}

void IconEditor::Edit(const IconEditSession::Edit& edit) {
  if (stroke_) return;  // not in the middle of a stroke
  Shows(session_.Apply(edit));
  AfterStep();
}

void IconEditor::Shows(const Rect& changed) {
  if (IsEmpty(changed)) return;
  canvasView_->UpdatePixels(changed);
  preview_->update();
}

void IconEditor::AfterStep() {
  undo_->setEnabled(session_.CanUndo());
  redo_->setEnabled(session_.CanRedo());
  undoButton_->setEnabled(session_.CanUndo());
  redoButton_->setEnabled(session_.CanRedo());
  RebuildUsedColours();
  ShowStatus();
}

void IconEditor::Undo() {
  if (stroke_) return;
  Shows(session_.Undo());
  AfterStep();
}

void IconEditor::Redo() {
  if (stroke_) return;
  Shows(session_.Redo());
  AfterStep();
}

void IconEditor::RebuildUsedColours() {
  std::vector<Colour> used = UsedColours(Canvas(), kMaxUsedColours);
  if (used == shownUsedColours_ && usedColoursLayout_->count() > 0) return;
  shownUsedColours_ = std::move(used);
  while (QLayoutItem* item = usedColoursLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int index = 0;
  for (const Colour colour : shownUsedColours_)
    AddPaletteButton(usedColoursLayout_, index++, colour);
  // An icon without colours still keeps a row's height, so the palette does not jump.
  if (shownUsedColours_.empty()) {
    auto* spacer = new QWidget(usedColours_);
    spacer->setFixedSize(16, 20);
    usedColoursLayout_->addWidget(spacer, 0, 0);
  }
}

void IconEditor::ShowStatus() {
  if (!pointer_ || !Canvas().Contains(*pointer_)) {
    status_->clear();
    return;
  }
  const Colour value = Canvas().At(*pointer_);
  status_->setText(
      QStringLiteral("%1, %2  %3")
          .arg(pointer_->x)
          .arg(pointer_->y)
          .arg(value == kTransparent ? FromUtf8(texts::kTransparentChoice) : HexOf(value)));
}

void IconEditor::ChooseColour() {
  InstallQtTranslations();
  QColorDialog dialog(paint_ == kTransparent ? QColor(Qt::black) : ColourOf(paint_), this);
  dialog.setObjectName(QStringLiteral("IconColourDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog, !nativeDialogs_);
  if (dialog.exec() != QDialog::Accepted) return;
  SetPaint(FromQColor(dialog.selectedColor()));
}

// --- closing

bool IconEditor::ConfirmDiscard() {
  InstallQtTranslations();
  QMessageBox box(QMessageBox::Question, FromUtf8(texts::kConfirmCaption),
                  FromUtf8(texts::kDiscardEditsText), QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("ConfirmDiscardBox"));
  QPushButton* yes = box.addButton(FromUtf8(texts::kConfirmYes), QMessageBox::YesRole);
  QPushButton* no = box.addButton(FromUtf8(texts::kConfirmNo), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);  // also the close box: nothing drawn is lost
  box.exec();
  return box.clickedButton() == yes;
}

void IconEditor::reject() {
  if (stroke_) {
    stroke_.reset();
    session_.EndStroke();
    AfterStep();
  }
  if (session_.Changed() && !ConfirmDiscard()) return;
  QDialog::reject();
}

// --- opening from the window

void EditIcon(EditorState& state, Desktop& desktop, int slot, bool nativeDialogs, QWidget* parent) {
  if (!CanEditSlot(state.ImageList1, slot)) return;
  // The slot's caption as the list shows it (none for a slot past the captions).
  QString caption;
  if (slot < state.ListBox1.Count()) {
    caption = QString::fromStdString(DecodeForDisplay(state.ListBox1.Caption(slot)));
  }
  IconEditor editor(CanvasFromSlot(state.ImageList1, slot), caption, nativeDialogs, parent);
  if (editor.exec() != QDialog::Accepted || !editor.Session().Changed()) return;
  const CanvasBitmaps bitmaps = BitmapsFromCanvas(editor.Canvas());
  ApplyIconEdit(state, desktop, slot, bitmaps.image, bitmaps.mask);
}

}  // namespace tavmiro
