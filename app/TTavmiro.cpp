#include "app/TTavmiro.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "commands/Commands.h"
#include "desktop/ErrorBox.h"
#include "desktop/WindowFrame.h"
#include "desktop/WindowTexts.h"
#include "editing/IconCanvas.h"
#include "pictures/ImageConversion.h"
#include "pictures/PictureReaders.h"
#include "pictures/QtText.h"
#include "view/ColourDialog.h"
#include "view/IconEditor.h"
#include "view/SlotList.h"

namespace tavmiro {
namespace {

// A 5-pixel separator between tool bar buttons.
class ToolBarSeparator : public QWidget {
 public:
  static constexpr int kWidth = 5;
  ToolBarSeparator(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setFixedWidth(kWidth);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
  }
};

// The busy cursor while a handler reads a file or a picture, which can take a moment. The desktop's
// dialogs take it down while they are up; an error box comes after the handler, without it.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TTavmiro::TTavmiro() : TTavmiro(Options{}) {}

TTavmiro::TTavmiro(Options options)
    : QWidget(nullptr),
      ColorDialog1(this, options.nativeDialogs),
      desktop_(this, QtDesktop::SlotListAccess{[this] { return ListBox1->SelectedSlot(); },
                                               [this] { ListBox1->Refresh(); },
                                               [this](int slot) { ListBox1->SelectSlot(slot); }}),
      definitionFilePath_(options.definitionFilePath.empty() ? tavmiro::DefinitionFilePath()
                                                             : options.definitionFilePath) {
  // The stored layout: the default icons, the button pictures and the 87 captions.
  LoadStoredLayout(state_);
  state_.OtherFormats = ReadPictureWithQt;
  desktop_.SetUseNativeDialogs(options.nativeDialogs);
  desktop_.SetIconEditor([this](const IconCanvas& canvas, std::string_view caption) {
    return RunIconEditor(canvas, FromUtf8(caption), desktop_.UsesNativeDialogs(), this);
  });

  setObjectName(QStringLiteral("Tavmiro"));
  setWindowTitle(FromUtf8(texts::kWindowCaption));
  // The application title names the program where the desktop shows it apart from the window's
  // caption (the icon name on X11), and captions the error boxes. It is not Qt's display name,
  // which would be added to every caption.
  setWindowIconText(FromUtf8(texts::kApplicationTitle));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  CreatePopupMenu2();
  CreateToolBar();
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(16, 16);
  Image1->setScaledContents(true);
  Image1->hide();
  ListBox1 = new SlotList(state_.ImageList1, state_.ListBox1, this);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  CreatePopupMenu1();
  connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(position));
  });
  connect(ListBox1, &SlotList::fileDropped, this,
          [this](int row, const QString& path) { Dispatch([&] { FileDroppedOnRow(row, path); }); });
  connect(ListBox1, &SlotList::imageDropped, this, [this](int row, const QMimeData* data) {
    Dispatch([&] { ImageDroppedOnRow(row, *data); });
  });
  connect(ListBox1, &SlotList::iconEditRequested, this,
          [this] { Dispatch([this] { EditIcon1Click(); }); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(ListBox1, 1);

  resize(kOuterWidth, kOuterHeight);
  Dispatch([this] { FormCreate(); });
  // A file named on the command line is opened after the definition file, also when that failed.
  if (!options.fileToOpen.empty()) {
    Dispatch([&] {
      const BusyCursor busy;
      OpenIconSetAtStart(state_, desktop_, options.fileToOpen);
    });
  }
  // The definition file may have replaced icons and captions, also when it failed half-way.
  ListBox1->Refresh();
}

TTavmiro::~TTavmiro() = default;

bool TTavmiro::Dispatch(const std::function<void()>& handler) {
  const bool ran = RunHandler(this, handler);
  // Their shortcuts work only while the items are enabled: they follow every handler.
  UpdateHistoryItems();
  return ran;
}

// --- components

void TTavmiro::CreateToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFixedHeight(kToolBarHeight);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContentsMargins(0, 0, 0, 0);
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  ToolBar1->layout()->setSpacing(0);
  ToolBar1->setStyleSheet(
      QStringLiteral("QToolBar { border: none; padding: 0px; spacing: 0px; }"
                     "QToolButton::menu-indicator { image: none; width: 0px; }"));

  auto addButton = [this](const char* name, int picture, std::string_view hint,
                          void (TTavmiro::*handler)()) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);  // flat
    button->setFixedSize(23, 22);
    button->setIconSize(QSize(16, 16));
    button->setIcon(QIcon(QPixmap::fromImage(ImageFromImageList(state_.ImageList2, picture))));
    button->setToolTip(FromUtf8(hint));
    button->setFocusPolicy(Qt::NoFocus);
    if (handler != nullptr) {
      connect(button, &QToolButton::clicked, this,
              [this, handler] { Dispatch([&] { (this->*handler)(); }); });
    }
    ToolBar1->addWidget(button);
    return button;
  };
  auto addSeparator = [this](const char* name) {
    auto* separator = new ToolBarSeparator(name, ToolBar1);
    ToolBar1->addWidget(separator);
    return separator;
  };

  ToolButton1 = addButton("ToolButton1", 1, texts::kHintClose, &TTavmiro::ToolButton1Click);
  ToolButton8 = addSeparator("ToolButton8");
  ToolButton4 = addButton("ToolButton4", 5, texts::kHintOpen, &TTavmiro::ToolButton4Click);
  ToolButton2 = addButton("ToolButton2", 2, texts::kHintSave, &TTavmiro::ToolButton2Click);
  ToolButton6 = addSeparator("ToolButton6");
  ToolButton3 = addButton("ToolButton3", 3, texts::kHintImport, &TTavmiro::ToolButton3Click);
  ToolButton5 = addButton("ToolButton5", 4, texts::kHintDelete, &TTavmiro::ToolButton5Click);
  // No click handler: a left press opens PopupMenu2 below the button.
  ToolButton7 = addButton("ToolButton7", 6, texts::kHintTransparencyPixel, nullptr);
  ToolButton7->setMenu(PopupMenu2);
  ToolButton7->setPopupMode(QToolButton::InstantPopup);
  // The menu holds the pointer while it is open, and the button does not hear when the pointer
  // leaves it then (closing the menu by a click outside or by the keys): it is drawn flat again
  // whenever the menu closes.
  connect(PopupMenu2, &QMenu::aboutToHide, this, [this] {
    QTimer::singleShot(0, ToolButton7, [button = ToolButton7] {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(button, &leave);
      button->update();
    });
  });
}

QAction* TTavmiro::AddMenuItem(QMenu* menu, const char* name, std::string_view caption,
                               void (TTavmiro::*handler)()) {
  QAction* item = caption == "-" ? menu->addSeparator() : menu->addAction(FromUtf8(caption));
  item->setObjectName(QString::fromLatin1(name));
  if (handler != nullptr) {
    connect(item, &QAction::triggered, this,
            [this, handler] { Dispatch([&] { (this->*handler)(); }); });
  }
  return item;
}

void TTavmiro::CreatePopupMenu1() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Undo1 = AddMenuItem(PopupMenu1, "Undo1", steps::kUndo, &TTavmiro::Undo1Click);
  Redo1 = AddMenuItem(PopupMenu1, "Redo1", steps::kRedo, &TTavmiro::Redo1Click);
  N14 = AddMenuItem(PopupMenu1, "N14", "-", nullptr);
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TTavmiro::UpdateHistoryItems);
  UpdateHistoryItems();
  Open1 = AddMenuItem(PopupMenu1, "Open1", texts::kMenuOpen, &TTavmiro::ToolButton4Click);
  Save1 = AddMenuItem(PopupMenu1, "Save1", texts::kMenuSave, &TTavmiro::ToolButton2Click);
  N2 = AddMenuItem(PopupMenu1, "N2", "-", nullptr);
  N1 = AddMenuItem(PopupMenu1, "N1", texts::kMenuImport, &TTavmiro::ToolButton3Click);
  Copy1 = AddMenuItem(PopupMenu1, "Copy1", texts::kMenuCopy, &TTavmiro::Copy1Click);
  Paste1 = AddMenuItem(PopupMenu1, "Paste1", texts::kMenuPaste, &TTavmiro::Paste1Click);
  EditIcon1 = AddMenuItem(PopupMenu1, "EditIcon1", texts::kMenuEditIcon, &TTavmiro::EditIcon1Click);
  Delete1 = AddMenuItem(PopupMenu1, "Delete1", texts::kMenuDelete, &TTavmiro::ToolButton5Click);
  N10 = AddMenuItem(PopupMenu1, "N10", "-", nullptr);
  N11 = AddMenuItem(PopupMenu1, "N11", texts::kMenuBackgroundColour, &TTavmiro::N11Click);
  N9 = AddMenuItem(PopupMenu1, "N9", texts::kMenuStayOnTop, &TTavmiro::N9Click);
  N9->setCheckable(true);
  N8 = AddMenuItem(PopupMenu1, "N8", texts::kMenuWriteDefinitionFile, &TTavmiro::N8Click);
  N8->setEnabled(false);  // shipped disabled: the program never writes the definition file
  N3 = AddMenuItem(PopupMenu1, "N3", "-", nullptr);
  Close1 = AddMenuItem(PopupMenu1, "Close1", texts::kMenuClose, &TTavmiro::ToolButton1Click);

  // The pixel editor takes a selected slot that holds an image of at most 256 x 256.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
    EditIcon1->setEnabled(CanEditSlot(state_.ImageList1, ListBox1->SelectedSlot()));
  });

  // Shortcuts, shown in the menu and working without it: the items belong to the window too.
  const std::pair<QAction*, QList<QKeySequence>> shortcuts[] = {
      {Undo1, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
      {Redo1, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
      {Open1, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
      {Save1, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {N1, {QKeySequence(Qt::CTRL | Qt::Key_I)}},
      {Copy1, {QKeySequence(Qt::CTRL | Qt::Key_C)}},
      {Paste1, {QKeySequence(Qt::CTRL | Qt::Key_V)}},
      {Delete1, {QKeySequence(Qt::Key_Delete)}},
      {Close1, {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)}},
  };
  for (const auto& [item, keys] : shortcuts) {
    item->setShortcuts(keys);
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item);
  }
  // Shift+F10 and the Menu key open the menu at the selected row, without changing it.
  auto* openMenu = new QAction(this);
  openMenu->setObjectName(QStringLiteral("OpenContextMenu"));
  openMenu->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
  openMenu->setShortcutContext(Qt::WindowShortcut);
  connect(openMenu, &QAction::triggered, this, &TTavmiro::ShowContextMenuAtSelection);
  addAction(openMenu);
}

void TTavmiro::UpdateHistoryItems() {
  if (Undo1 == nullptr || Redo1 == nullptr) return;
  // A caption is shown as it is: "&" is no mnemonic and a tab no shortcut column.
  const auto itemText = [](const std::string& text) {
    return FromUtf8(text).replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
  };
  Undo1->setText(itemText(UndoItemText(state_)));
  Undo1->setEnabled(state_.History.CanUndo());
  Redo1->setText(itemText(RedoItemText(state_)));
  Redo1->setEnabled(state_.History.CanRedo());
}

// The context menu at the selected row's lower left corner, or at the top of the list when no
// row is selected.
void TTavmiro::ShowContextMenuAtSelection() {
  const int row = ListBox1->SelectedSlot();
  const QPoint place = row >= 0 ? ListBox1->RowRect(row).bottomLeft() : QPoint(0, 0);
  PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(place));
}

void TTavmiro::CreatePopupMenu2() {
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  auto* group = new QActionGroup(PopupMenu2);
  group->setExclusive(true);
  auto addMode = [this, group](const char* name, std::string_view caption) {
    QAction* item = AddMenuItem(PopupMenu2, name, caption, nullptr);
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { Dispatch([&] { N4Click(item); }); });
    return item;
  };
  N4 = addMode("N4", texts::kModeTopLeft);
  N5 = addMode("N5", texts::kModeBottomLeft);
  N6 = addMode("N6", texts::kModeTopRight);
  N7 = addMode("N7", texts::kModeBottomRight);
  N13 = addMode("N13", texts::kModeAskPosition);
  N12 = addMode("N12", texts::kModeNone);
  N5->setChecked(true);  // mode 1, bottom-left, at start
}

// --- handlers

void TTavmiro::FormCreate() {
  const BusyCursor busy;
  tavmiro::FormCreate(state_, definitionFilePath_);
}

bool TTavmiro::FormCloseQuery() {
  return QueryClose(state_, desktop_);
}

void TTavmiro::ToolButton1Click() {
  close();
}

void TTavmiro::ToolButton2Click() {
  SaveIconSet(state_, desktop_);
}

void TTavmiro::ToolButton3Click() {
  const BusyCursor busy;
  ImportFromFile(state_, desktop_);
}

void TTavmiro::ToolButton4Click() {
  const BusyCursor busy;
  OpenIconSet(state_, desktop_);
}

void TTavmiro::ToolButton5Click() {
  ClearSlot(state_, desktop_);
}

void TTavmiro::Copy1Click() {
  CopyToClipboard(state_, desktop_);
}

void TTavmiro::Paste1Click() {
  const BusyCursor busy;
  PasteFromClipboard(state_, desktop_);
}

void TTavmiro::EditIcon1Click() {
  EditIcon(state_, desktop_, ListBox1->SelectedSlot());
}

void TTavmiro::N4Click(QAction* item) {
  item->setChecked(true);
  ChooseTransparencyMode(state_, static_cast<int>(PopupMenu2->actions().indexOf(item)));
}

void TTavmiro::N8Click() {
  SaveDefinitionFileCommand(state_, definitionFilePath_);
}

void TTavmiro::N9Click() {
  SetStayOnTop(*this, N9->isChecked());
}

void TTavmiro::N11Click() {
  ChooseBackgroundColour(*ListBox1, ColorDialog1);
}

void TTavmiro::Undo1Click() {
  Undo(state_, desktop_);
}

void TTavmiro::Redo1Click() {
  Redo(state_, desktop_);
}

void TTavmiro::FileDroppedOnRow(int row, const QString& path) {
  const BusyCursor busy;
  DropFileOnRow(state_, desktop_, row, QFile::encodeName(path).toStdString());
}

void TTavmiro::ImageDroppedOnRow(int row, const QMimeData& data) {
  const BusyCursor busy;
  // Read as Paste reads the clipboard: bounded before any reader decodes it.
  DropPictureOnRow(state_, desktop_, row, ReadOfferedPicture(&data));
}

// --- closing and placing

void TTavmiro::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  bool mayClose = false;
  // A save that fails on the way out keeps the window open, so the unsaved icons are not lost.
  const bool ran = Dispatch([&] { mayClose = FormCloseQuery(); });
  if (ran && mayClose) {
    closed_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

// The first show places the window once: outer size 183 x 388 with the window manager's frame
// (asked for before the window appears), centred on the screen. Afterwards it stays wherever the
// user puts it. Without a window manager the client area is 183 x 388.
void TTavmiro::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  QSize outer = size();
  QPoint clientOffset;
  if (const std::optional<QMargins> frame = FrameExtentsBeforeShow(*this)) {
    resize(kOuterWidth - frame->left() - frame->right(),
           kOuterHeight - frame->top() - frame->bottom());
    outer = QSize(kOuterWidth, kOuterHeight);
    clientOffset = QPoint(frame->left(), frame->top());
  }
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // Until the window is mapped Qt knows no frame, so the position given is the client area's.
  move(available.x() + (available.width() - outer.width()) / 2 + clientOffset.x(),
       available.y() + (available.height() - outer.height()) / 2 + clientOffset.y());
}

}  // namespace tavmiro
