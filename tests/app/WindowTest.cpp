/*
 * Drives the main window as a user would, by clicks, keys, menu items, drops and start-up files,
 * and checks what follows. Tests act on the widgets, then read the outcome from State(), from the
 * list's model, or from pixels grabbed off the list, so the data and the painting are both
 * covered. A modal box blocks the call that opens it, so its handler is given to ModalDialogDriver
 * before that call and closes the box from inside. Files the window reads at start must likewise
 * be written before Open(). Tests that send keys to the list use WindowKeysTest, because shortcuts
 * need an active window.
 */
#include "app/TTavmiro.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QColorDialog>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <map>
#include <memory>
#include <vector>

#include "commands/ReservedNames.h"
#include "pictures/ImageConversion.h"
#include "storage/DefinitionFile.h"
#include "storage/IconSetFile.h"
#include "tests/app/WindowFixture.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "tests/view/DropAt.h"
#include "view/SlotList.h"

namespace tavmiro {
namespace {

using test::ModalDialogDriver;

// Clears slot 0 through the tool bar: a real step, so the set counts as modified.
void ClearFirstSlot(TTavmiro& window) {
  // The button acts on the selected row. Without a selection it brings up an error box instead,
  // and the click would not return until someone closed that.
  window.ListBox1->SelectSlot(0);
  window.ToolButton5->click();
}

// Adds to the fixture the means to put raw files on disk and to read back what the list really
// paints.
class WindowTest : public test::WindowFixture {
 protected:
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper only, not
  // the test that called it. The file is closed when it goes out of scope, so the bytes can be
  // read as soon as this returns.
  void SaveBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Converts the picture to the bytes of a bitmap file, stores them in the test's folder and
  // returns the full path, ready for a file dialog or a URL.
  QString WriteBitmap(const QString& name, const QImage& image) {
    const std::vector<std::uint8_t> bytes = BitmapFileBytes(image);
    const QString path = directory_.filePath(name);
    SaveBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size())));
    return path;
  }
  // x and y count from the row's top-left corner. A 16-pixel icon starts 2 pixels down in its
  // 20-pixel row, so icon pixel (0, 15) is read at (0, 17). The viewport is rendered afresh for
  // each call, with selection and background as they look at that moment. The row must lie in the
  // visible part, and image pixels must match widget coordinates one to one.
  static Colour PixelOfRow(TTavmiro& window, int row, int x, int y) {
    const QImage image = window.ListBox1->viewport()->grab().toImage();
    const QRect rect = window.ListBox1->RowRect(row);
    return FromQColor(image.pixelColor(rect.left() + x, rect.top() + y));
  }
};

TEST_F(WindowTest, CaptionTitleSizeAndFont) {
  auto window = Open();
  EXPECT_EQ(window->objectName(), QStringLiteral("Tavmiro"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavmiro"));
  EXPECT_EQ(window->windowIconText(), QStringLiteral("Quenlar Icon Change Editer"));
  // Qt adds a display name it was given to every caption; the program gives none.
  EXPECT_NE(QGuiApplication::applicationDisplayName(),
            QStringLiteral("Quenlar Icon Change Editer"));
  // The outer size, with whatever frame the window has, not the size of the client area.
  EXPECT_EQ(window->frameGeometry().size(), QSize(183, 388));
  EXPECT_EQ(window->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(window->font().pixelSize(), 12);
  // font() gives back the family that was asked for, while QFontInfo gives the one actually
  // matched. The test therefore needs IPAPGothic on the machine and chosen in place of the
  // requested family.
  EXPECT_EQ(QFontInfo(window->font()).family(), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(window->backgroundRole(), QPalette::Button);
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

TEST_F(WindowTest, ToolBarButtonsInOrderWithHintsAndPictures) {
  auto window = Open();
  EXPECT_EQ(window->ToolBar1->height(), 22);
  struct Button {
    const char* name;
    int picture;  // -1: separator
    const char* hint;
  };
  // The order is that of the tool bar from left to right. A picture number is an index into
  // ImageList2, not the button's position: the third entry shows picture 5.
  const Button expected[] = {
      {"ToolButton1", 1, "閉じる"}, {"ToolButton8", -1, ""},
      {"ToolButton4", 5, "開く"},   {"ToolButton2", 2, "保存"},
      {"ToolButton6", -1, ""},      {"ToolButton3", 3, "ファイルから読込む"},
      {"ToolButton5", 4, "削除"},   {"ToolButton7", 6, "透過ピクセル"},
  };
  const QList<QAction*> actions = window->ToolBar1->actions();
  // A fatal check, because the loop below indexes the actions by the length of the table.
  ASSERT_EQ(actions.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    QWidget* widget = window->ToolBar1->widgetForAction(actions[static_cast<qsizetype>(i)]);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), QString::fromLatin1(expected[i].name));
    // A separator is checked by name and width only; it has no hint, icon or button behaviour to
    // look at.
    if (expected[i].picture < 0) {
      EXPECT_EQ(widget->width(), 5);
      continue;
    }
    auto* button = qobject_cast<QToolButton*>(widget);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected[i].hint));
    // Only a picture shows: screen readers hear the hint.
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), QString::fromUtf8(expected[i].hint));
    EXPECT_TRUE(button->autoRaise());
    // QImage compares formats as well as pixels, so the icon's image is brought to ARGB32 first.
    // Otherwise equal pictures could count as different.
    const QImage shown =
        button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = ImageFromImageList(window->State().ImageList2, expected[i].picture);
    EXPECT_EQ(shown, picture) << expected[i].name;
  }
  EXPECT_EQ(window->ToolButton7->menu(), window->PopupMenu2);
  // With InstantPopup a plain click opens the menu; the button has no action of its own to run
  // first.
  EXPECT_EQ(window->ToolButton7->popupMode(), QToolButton::InstantPopup);
}

TEST_F(WindowTest, ContextMenuItemsInOrderWithN8Disabled) {
  auto window = Open();
  const std::pair<const char*, const char*> expected[] = {
      {"Undo1", "元に戻す"},
      {"Redo1", "やり直し"},
      {"N14", "-"},
      {"Open1", "開く"},
      {"Save1", "保存"},
      {"N2", "-"},
      {"N1", "ファイルから読込む"},
      {"TransparencyPixel1", "透過ピクセル"},
      {"Copy1", "コピー"},
      {"Paste1", "貼り付け"},
      {"EditIcon1", "アイコンの編集..."},
      {"TakeFromOtherSet1", "ほかのセットから取り込む..."},
      {"Delete1", "削除"},
      {"N10", "-"},
      {"N11", "背景色"},
      {"N9", "常に最前面"},
      {"N8", "初期化ファイルの作成"},
      {"N3", "-"},
      {"Close1", "閉じる"},
  };
  // PopupMenu1 is read without being opened, so these are the texts and states it has right after
  // the window is built.
  const QList<QAction*> items = window->PopupMenu1->actions();
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const QAction* item = items[static_cast<qsizetype>(i)];
    EXPECT_EQ(item->objectName(), QString::fromLatin1(expected[i].first));
    // Compared as a string_view, since == on two const char pointers would compare addresses
    // rather than text.
    if (std::string_view(expected[i].second) == "-") {
      EXPECT_TRUE(item->isSeparator()) << expected[i].first;
    } else {
      EXPECT_EQ(item->text(), QString::fromUtf8(expected[i].second));
    }
    // Nothing to undo or redo yet.
    const bool disabled = item == window->N8 || item == window->Undo1 || item == window->Redo1;
    // N8 also starts out disabled; the test that uses it has to enable it first.
    EXPECT_EQ(item->isEnabled(), !disabled) << expected[i].first;
  }
  EXPECT_TRUE(window->N9->isCheckable());
  EXPECT_FALSE(window->N9->isChecked());
  // The transparency modes' submenu is the tool bar's drop-down menu itself.
  EXPECT_EQ(window->TransparencyPixel1->menu(), window->PopupMenu2);
}

// Items missing from the table must have no shortcut at all, so a key added to another menu item
// fails here until it is listed.
TEST_F(WindowTest, ShortcutsAreShownInTheMenuAndBelongToTheWindow) {
  auto window = Open();
  const std::map<QString, QList<QKeySequence>> expected = {
      {"Undo1", {QKeySequence("Ctrl+Z")}},
      {"Redo1", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
      {"Open1", {QKeySequence("Ctrl+O")}},
      {"Save1", {QKeySequence("Ctrl+S")}},
      {"N1", {QKeySequence("Ctrl+I")}},
      {"Copy1", {QKeySequence("Ctrl+C")}},
      {"Paste1", {QKeySequence("Ctrl+V")}},
      {"Delete1", {QKeySequence("Del")}},
      {"Close1", {QKeySequence("Ctrl+W"), QKeySequence("Ctrl+Q")}},
  };
  for (const QAction* item : window->PopupMenu1->actions()) {
    const auto found = expected.find(item->objectName());
    if (found == expected.end()) {
      EXPECT_TRUE(item->shortcuts().isEmpty()) << item->objectName().toStdString();
      continue;
    }
    // The lists compare in order. The first sequence is the primary one, which the menu displays:
    // Ctrl+Y for Redo1, with Ctrl+Shift+Z as the second.
    EXPECT_EQ(item->shortcuts(), found->second) << item->objectName().toStdString();
    EXPECT_EQ(item->shortcutContext(), Qt::WindowShortcut);
    // A shortcut works through the widgets its action was added to. Being in a context menu alone
    // would show the key beside the item but leave it dead while the menu is closed.
    EXPECT_TRUE(window->actions().contains(item)) << item->objectName().toStdString();
  }
}

// Keys reach the window as a user's would: the window active, the list holding the focus.
class WindowKeysTest : public WindowTest {
 protected:
  // Used in place of Open() by tests that send keys to the list.
  std::unique_ptr<TTavmiro> OpenActive() {
    auto window = Open();
    QApplication::setActiveWindow(window.get());
    // Activation arrives through the event loop, so it is waited for. Shortcuts with window
    // context fire only in an active window, and the tests would otherwise depend on timing.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ListBox1->setFocus();
    return window;
  }
};

// The list holds the focus and passes Ctrl+C on: the window's Copy runs once, and the list copies
// no caption text of its own.
TEST_F(WindowKeysTest, CtrlCCopiesTheIconNotTheCaption) {
  auto window = OpenActive();
  window->ListBox1->SelectSlot(5);
  // Known text goes in first, so an image found on the clipboard afterwards can only have come
  // from this key press.
  QApplication::clipboard()->setText(QStringLiteral("the user's text"));
  QSignalSpy copies(window->Copy1, &QAction::triggered);
  QTest::keyClick(window->ListBox1, Qt::Key_C, Qt::ControlModifier);
  // Exactly one: the list has not swallowed the key, and it has not run the action a second time.
  EXPECT_EQ(copies.size(), 1);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), QSize(16, 16));
  EXPECT_NE(QApplication::clipboard()->text(), QStringLiteral("印刷"));
}

TEST_F(WindowKeysTest, DeleteClearsTheSelectedRowAndCtrlWCloses) {
  auto window = OpenActive();
  window->ListBox1->SelectSlot(3);
  QTest::keyClick(window->ListBox1, Qt::Key_Delete);
  // 16 by 16 pixels make 256 mask entries, and 1 marks a transparent pixel, so a cleared slot is
  // transparent throughout.
  EXPECT_EQ(window->State().ImageList1.ImageAt(3).mask, std::vector<std::uint8_t>(256, 1));
  EXPECT_TRUE(window->State().Modified());
  // Makes the set count as saved. Otherwise Ctrl+W would bring up the save prompt, and nothing
  // here is waiting to answer it.
  window->State().History.MarkSaved();
  QTest::keyClick(window->ListBox1, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowKeysTest, CtrlZBringsBackAClearedRowAndTheMenuNamesTheStep) {
  auto window = OpenActive();
  constexpr int kPrint = 5;  // "印刷"
  // Reads the 16 by 16 icon area as painted, skipping the 2 pixels above it. The selection colour
  // shows through transparent pixels, so two results compare fairly only when the row is selected
  // in both or in neither.
  const auto rowPixels = [&] {
    std::vector<Colour> pixels;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) pixels.push_back(PixelOfRow(*window, kPrint, x, y + 2));
    }
    return pixels;
  };
  // The texts and enabled states the menu shows when it opens.
  const auto expectItems = [&](const char* undo, bool canUndo, const char* redo, bool canRedo) {
    // popup() returns at once, unlike exec(), so the items can be read while the menu is up. It is
    // closed again below so that it does not take the keys that follow.
    window->PopupMenu1->popup(window->mapToGlobal(QPoint(10, 40)));
    EXPECT_EQ(window->Undo1->text(), QString::fromUtf8(undo));
    EXPECT_EQ(window->Undo1->isEnabled(), canUndo);
    EXPECT_EQ(window->Redo1->text(), QString::fromUtf8(redo));
    EXPECT_EQ(window->Redo1->isEnabled(), canRedo);
    window->PopupMenu1->close();
  };
  // The row is compared as it looks selected, as undo leaves it.
  window->ListBox1->SelectSlot(kPrint);
  const std::vector<Colour> before = rowPixels();
  const Image icon = window->State().ImageList1.ImageAt(kPrint);
  expectItems("元に戻す", false, "やり直し", false);

  QTest::keyClick(window->ListBox1, Qt::Key_Delete);
  const std::vector<Colour> cleared = rowPixels();
  // If clearing left the row looking the same, the comparisons below would prove nothing, so the
  // test stops here.
  ASSERT_NE(cleared, before);
  expectItems("元に戻す: 削除 (印刷)", true, "やり直し", false);

  // Moves the selection away, so that finding kPrint selected after the undo shows that undo
  // itself selects the row it changed.
  window->ListBox1->SelectSlot(0);
  QTest::keyClick(window->ListBox1, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window->State().ImageList1.ImageAt(kPrint), icon);
  EXPECT_EQ(rowPixels(), before);
  EXPECT_EQ(window->ListBox1->SelectedSlot(), kPrint);
  // Undoing back to the starting point makes the set unmodified again; the flag is not simply set
  // by the first change and left on.
  EXPECT_FALSE(window->State().Modified());
  expectItems("元に戻す", false, "やり直し: 削除 (印刷)", true);

  QTest::keyClick(window->ListBox1, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(rowPixels(), cleared);
  EXPECT_TRUE(window->State().Modified());
  // One more undo, so that the second redo shortcut, Ctrl+Shift+Z, has a step to bring back.
  QTest::keyClick(window->ListBox1, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window->ListBox1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(rowPixels(), cleared);

  // The items do what the keys do.
  window->Undo1->trigger();
  EXPECT_EQ(rowPixels(), before);
  window->Redo1->trigger();
  EXPECT_EQ(rowPixels(), cleared);
  expectItems("元に戻す: 削除 (印刷)", true, "やり直し", false);
}

TEST_F(WindowKeysTest, ShiftF10AndTheMenuKeyOpenTheMenuAtTheSelectedRow) {
  auto window = OpenActive();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
    // -1 stands for no selection and must come first, because the row selected in the second round
    // stays selected.
    for (int row : {-1, 6}) {
      if (row >= 0) window->ListBox1->SelectSlot(row);
      QTest::keyClick(window->ListBox1, key, modifiers);
      ASSERT_TRUE(window->PopupMenu1->isVisible()) << key;
      const QRect rowRect = row >= 0 ? window->ListBox1->RowRect(row) : QRect(0, 0, 1, 1);
      // With a row selected the menu opens at the row's bottom-left corner, otherwise at the
      // viewport's origin. QRect's bottom is the last pixel inside, so for a 20-pixel row that is
      // top + 19, not top + 20.
      const QPoint expected =
          window->ListBox1->viewport()->mapToGlobal(row >= 0 ? rowRect.bottomLeft() : QPoint(0, 0));
      EXPECT_EQ(window->PopupMenu1->pos(), expected) << key << " row " << row;
      EXPECT_EQ(window->ListBox1->SelectedSlot(), row);
      window->PopupMenu1->close();
    }
    // Puts the list back to no selection, so the next key also starts with the -1 case.
    window->ListBox1->clearSelection();
  }
}

// Presses Down in the menu until the item is active; false when it never comes (a few rounds).
bool MoveDownTo(QMenu* menu, const QAction* item) {
  // The active item is tested before each press, so an item that is already active costs no key.
  // The limit keeps an item that cannot be reached from looping for ever.
  for (int press = 0; press < 40 && menu->activeAction() != item; ++press) {
    QTest::keyClick(menu, Qt::Key_Down);
  }
  return menu->activeAction() == item;
}

// The transparency modes from the keyboard: Shift+F10, down to the submenu below
// ファイルから読込む, into it and onto a mode. The tool bar's menu then shows the same mode
// checked.
TEST_F(WindowKeysTest, ShiftF10ReachesTheTransparencyModesInTheSubmenu) {
  auto window = OpenActive();
  window->ListBox1->SelectSlot(2);
  QTest::keyClick(window->ListBox1, Qt::Key_F10, Qt::ShiftModifier);
  QMenu* menu = window->PopupMenu1;
  ASSERT_TRUE(menu->isVisible());
  ASSERT_TRUE(MoveDownTo(menu, window->N1));
  // A single press from N1 must land on the submenu's item, which also pins the two as neighbours.
  QTest::keyClick(menu, Qt::Key_Down);
  ASSERT_EQ(menu->activeAction(), window->TransparencyPixel1);
  QTest::keyClick(menu, Qt::Key_Right);
  QMenu* modes = window->PopupMenu2;
  // A submenu need not be up as soon as the key is handled, so the event loop runs for up to two
  // seconds until it is visible.
  ASSERT_TRUE(QTest::qWaitFor([&] { return modes->isVisible(); }, 2000));
  ASSERT_TRUE(MoveDownTo(modes, window->N7));
  QTest::keyClick(modes, Qt::Key_Return);
  // Choosing a mode closes the whole chain, not just the submenu.
  EXPECT_FALSE(menu->isVisible());
  // Modes are numbered by their place in the menu from 0: N4, N5, N6, N7, N13, N12. N7 is
  // therefore 3 and N12 is 5.
  EXPECT_EQ(window->State().TransparencyMode, 3);
  EXPECT_TRUE(window->N7->isChecked());
  EXPECT_FALSE(window->N5->isChecked());
  EXPECT_EQ(window->ListBox1->SelectedSlot(), 2);

  // Chosen in the tool bar's menu, the check shows in the submenu: the same items.
  QTimer::singleShot(0, window.get(), [&] {
    EXPECT_TRUE(MoveDownTo(modes, window->N12));
    QTest::keyClick(modes, Qt::Key_Return);
  });
  // showMenu() does not return until the menu is closed. The keys were therefore queued with a
  // zero timer beforehand, and they run in the menu's own event loop.
  window->ToolButton7->showMenu();
  EXPECT_EQ(window->State().TransparencyMode, 5);
  const QList<QAction*> inSubmenu = window->TransparencyPixel1->menu()->actions();
  ASSERT_EQ(inSubmenu.size(), 6);
  // Entries 5 and 3 are N12 and N7: the new choice is checked and the earlier one released.
  EXPECT_TRUE(inSubmenu[5]->isChecked());
  EXPECT_FALSE(inSubmenu[3]->isChecked());
}

TEST_F(WindowTest, TransparencyMenuIsOneRadioGroupStartingAtBottomLeft) {
  auto window = Open();
  const std::pair<const char*, const char*> expected[] = {
      {"N4", "左上"}, {"N5", "左下"},        {"N6", "右上"},
      {"N7", "右下"}, {"N13", "任意の位置"}, {"N12", "なし"},
  };
  const QList<QAction*> items = window->PopupMenu2->actions();
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    QAction* item = items[static_cast<qsizetype>(i)];
    EXPECT_EQ(item->objectName(), QString::fromLatin1(expected[i].first));
    EXPECT_EQ(item->text(), QString::fromUtf8(expected[i].second));
    ASSERT_NE(item->actionGroup(), nullptr);
    EXPECT_TRUE(item->actionGroup()->isExclusive());
    // Only N5, the bottom-left pixel, is checked at the start, which agrees with mode 1 below.
    EXPECT_EQ(item->isChecked(), item == window->N5);
  }
  EXPECT_EQ(window->State().TransparencyMode, 1);
  // trigger() does what a click on the item does, so the handler and the group's exclusive
  // checking both run. The last item is taken first, then the first one, to cover both ends of the
  // numbering.
  window->N12->trigger();
  EXPECT_EQ(window->State().TransparencyMode, 5);
  window->N4->trigger();
  EXPECT_EQ(window->State().TransparencyMode, 0);
  EXPECT_TRUE(window->N4->isChecked());
  EXPECT_FALSE(window->N5->isChecked());
  EXPECT_FALSE(window->N12->isChecked());
}

TEST_F(WindowTest, EightySevenRowsOfTwentyPixelsWithTheDecodedCaptions) {
  auto window = Open();
  const QAbstractItemModel* rows = window->ListBox1->model();
  ASSERT_EQ(rows->rowCount(), 87);
  EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("新規作成"));
  EXPECT_EQ(rows->index(5, 0).data().toString(), QStringLiteral("印刷"));
  EXPECT_EQ(rows->index(18, 0).data().toString(), QStringLiteral("上付き／下付き"));
  EXPECT_EQ(window->ListBox1->RowRect(3).height(), 20);
  // The distance between row tops is checked as well as the height, so a gap between rows would
  // fail.
  EXPECT_EQ(window->ListBox1->RowRect(1).top() - window->ListBox1->RowRect(0).top(), 20);
  EXPECT_EQ(window->ListBox1->SelectedSlot(), -1);
  EXPECT_EQ(window->ListBox1->BackgroundColour(), colours::kButtonFace);
  EXPECT_FALSE(window->State().Modified());
  // bottom() is the last pixel line inside a rectangle, hence the + 1: a bar 22 high starting at 0
  // has bottom 21, and the list starts at 22. Together with the next line this leaves no gap above
  // or below the list.
  EXPECT_EQ(window->ToolBar1->geometry().bottom() + 1, window->ListBox1->geometry().top());
  EXPECT_EQ(window->ListBox1->geometry().bottom() + 1, window->height());
}

TEST_F(WindowTest, AnErrorInAHandlerIsShownOnceAndTheProgramCarriesOn) {
  auto window = Open();
  ModalDialogDriver driver;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The handler runs while the box is up. It copies out what the checks need, because the box need
  // not outlive the click, and accepts so that click() can return.
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  window->ToolButton5->click();  // clear with no row selected
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(title, QStringLiteral("Quenlar Icon Change Editer"));
  EXPECT_EQ(text, QStringLiteral("イメージの置き換えができません."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_FALSE(window->State().Modified());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, ADefinitionFileWithNinetyLinesGivesNinetyRows) {
  EditorState built;
  // Fills a state with the built-in layout without any window, giving 87 icons and 87 captions to
  // start from.
  LoadStoredLayout(built);
  std::vector<std::string> captions = built.ListBox1.Captions();
  for (const char* extra : {"X1", "X2", "X3"}) captions.emplace_back(extra);
  SlotCatalogue ninety;
  ninety.Assign(captions);
  // Written with 90 captions but only 87 icons. The row count follows the captions, and the icon
  // list is not padded to match.
  SaveDefinitionFile(DefinitionPath(), built.ImageList1, ninety);

  auto window = Open();
  EXPECT_EQ(window->ListBox1->model()->rowCount(), 90);
  EXPECT_EQ(window->ListBox1->model()->index(89, 0).data().toString(), QStringLiteral("X3"));
  EXPECT_EQ(window->State().ImageList1.ImageCount(), 87);
  EXPECT_FALSE(window->State().Modified());
}

TEST_F(WindowTest, ADefinitionFileWithOnlyARecordGivesNoRows) {
  EditorState built;
  LoadStoredLayout(built);
  // An empty catalogue still makes a readable file. The list is then empty, and the 87 built-in
  // rows do not step in as they do for a damaged file.
  SaveDefinitionFile(DefinitionPath(), built.ImageList1, SlotCatalogue());
  auto window = Open();
  EXPECT_EQ(window->ListBox1->model()->rowCount(), 0);
}

TEST_F(WindowTest, ADamagedDefinitionFileGivesOneErrorBoxAndTheBuiltInRows) {
  SaveBytes(QString::fromStdString(DefinitionPath()), QByteArray("XPF0 not a record\r\nline\r\n"));
  ModalDialogDriver driver;
  QString text;
  QPoint centre;
  // Registered before Open(), because the file is read and the box shown inside that call.
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    centre = box->frameGeometry().center();
    box->accept();
  });
  auto window = Open();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(text, QStringLiteral("不正なストリーム フォーマット."));
  // Before the window appears, the box is centred on the screen.
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // manhattanLength() adds both offsets, so 2 pixels across and 2 down still pass. The tolerance
  // leaves room for rounding when a size is halved.
  EXPECT_LE((centre - screenCentre).manhattanLength(), 4) << centre.x() << "," << centre.y();
  ASSERT_EQ(window->ListBox1->model()->rowCount(), 87);
  EXPECT_EQ(window->ListBox1->model()->index(0, 0).data().toString(), QStringLiteral("新規作成"));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, AFileOnTheCommandLineIsOpenedAfterTheDefinitionFileAndCountsAsSaved) {
  TImageList three;
  Image red;
  // 256 opaque red pixels; mask value 0 means the pixel is painted.
  red.pixels.assign(256, Rgb(0xFF, 0, 0));
  red.mask.assign(256, 0);
  for (int i = 0; i < 3; ++i) three.AddImage(red);
  const std::string path = directory_.filePath(QStringLiteral("three.cmp")).toStdString();
  SaveIconSetFile(path, three);

  // The file's three icons go into slots 0 to 2 of the 87, and 3 to 86 keep theirs. The set
  // changes, yet it must not count as modified.
  auto window = Open(path);
  EXPECT_EQ(window->State().ImageList1.ImageCount(), 87);  // merged: the later slots stay
  EXPECT_EQ(window->State().ImageList1.ImageAt(0), red);
  EXPECT_FALSE(window->State().Modified());
  window->close();  // nothing to ask
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, ADamagedFileOnTheCommandLineGivesTheErrorBoxAndTheWindowStillOpens) {
  const QString path = directory_.filePath(QStringLiteral("damaged.cmp"));
  SaveBytes(path, QByteArray("TPF1 damaged"));
  ModalDialogDriver driver;
  QString text;
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
  auto window = Open(path.toStdString());
  EXPECT_TRUE(driver.Done());
  // The message says what is wrong; the line above it names the file.
  EXPECT_EQ(text, path + QStringLiteral("\n不正なストリーム フォーマット."));
  EXPECT_TRUE(window->isVisible());
  // The failed read leaves the built-in set in place and unmodified.
  EXPECT_EQ(window->State().ImageList1.ImageCount(), 87);
  EXPECT_FALSE(window->State().Modified());
}

TEST_F(WindowTest, ImportFromAFileThroughTheRealHandlerChangesTheSelectedRow) {
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(qRgb(0x20, 0x30, 0xD0));
  picture.setPixel(0, 15, qRgb(0xFF, 0xFF, 0xFF));  // bottom-left: the transparent colour
  const QString path = WriteBitmap(QStringLiteral("blue.bmp"), picture);

  auto window = Open();
  // The import goes into the selected slot, so a row has to be chosen before the button is
  // clicked.
  window->ListBox1->SelectSlot(5);
  ModalDialogDriver driver;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectFile(path);
    // QFileDialog declares accept() protected, while in QDialog it is public, so the call goes
    // through the base class. The same cast serves the other file dialogs here.
    static_cast<QDialog*>(dialog)->accept();
  });
  window->ToolButton3->click();
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(window->State().Modified());
  // An opaque pixel keeps its own colour even though the row is selected.
  EXPECT_EQ(PixelOfRow(*window, 5, 8, 2 + 8), Rgb(0x20, 0x30, 0xD0));
  // The bottom-left pixel took on the transparent colour, so the selection shows through it.
  // ResolveColour turns the symbolic system colour into the actual one that was painted.
  EXPECT_EQ(PixelOfRow(*window, 5, 0, 2 + 15), ResolveColour(colours::kHighlight));
}

// Reading a picture shows the busy cursor, but no dialog or error box shows it, and it is gone
// once the handler is done, also after a failed import.
TEST_F(WindowTest, TheBusyCursorIsDownWhileDialogsAreUpAndAfterAnImport) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(0x20, 0x30, 0xD0));
  const QString good = WriteBitmap(QStringLiteral("good.bmp"), picture);
  const QString broken = directory_.filePath(QStringLiteral("broken.bmp"));
  SaveBytes(broken, QByteArray("BM and no header"));
  // Qt returns null when no override cursor is set, so this tells whether the busy cursor is up at
  // that moment.
  const auto busy = [] { return QApplication::overrideCursor() != nullptr; };

  auto window = Open();
  window->ListBox1->SelectSlot(3);
  // Also brings in a second dialog, so the cursor is checked between reading the picture and
  // finishing the import.
  window->N13->trigger();  // the position is asked after the picture is read
  ModalDialogDriver driver;
  std::vector<bool> busyWhileUp;
  const auto choose = [&](const QString& path) {
    // path is captured by value, because the handler runs after choose() has returned. The
    // references are to locals of the test, which last until its end.
    driver.Expect<QFileDialog>([&busyWhileUp, &busy, path](QFileDialog* dialog) {
      busyWhileUp.push_back(busy());
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();
    });
  };
  choose(good);
  // Registered after the file dialog, in the order in which the two appear during one click.
  driver.Expect<QDialog>([&](QDialog* positionBox) {
    busyWhileUp.push_back(busy());
    positionBox->reject();  // the bottom-left pixel
  });
  window->ToolButton3->click();
  EXPECT_TRUE(driver.Done());
  // Rejecting the position box does not cancel the import; the slot is still replaced.
  EXPECT_TRUE(window->State().Modified());
  EXPECT_FALSE(busy());

  choose(broken);
  QString text;
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    busyWhileUp.push_back(busy());
    text = box->text();
    box->accept();
  });
  // This time the read fails, so the error box follows the file dialog and no position is asked
  // for.
  window->ToolButton3->click();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(text, QStringLiteral("ストリームからの読み込みエラー."));
  EXPECT_FALSE(busy());
  // Four boxes in all: file and position for the good picture, file and error for the broken one.
  // The size is compared too, so a handler that never ran would fail here.
  EXPECT_EQ(busyWhileUp, std::vector<bool>(4, false));
}

TEST_F(WindowTest, AFileDroppedOnARowIsImportedIntoThatSlot) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(0xD0, 0x20, 0x20));
  const QString path = WriteBitmap(QStringLiteral("red.bmp"), picture);
  auto window = Open();
  // The picture has a single colour. In the starting mode its bottom-left pixel would make that
  // colour, and so the whole icon, transparent.
  window->N12->trigger();  // no transparent colour

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  // No row is selected beforehand; the drop position alone picks slot 7 and also moves the
  // selection there.
  test::DropAt(window->ListBox1->viewport(), window->ListBox1->RowRect(7).center(), &data);
  EXPECT_EQ(window->ListBox1->SelectedSlot(), 7);
  EXPECT_TRUE(window->State().Modified());
  // The 4 by 4 picture fills the whole icon: even pixel (0, 15) is red.
  EXPECT_EQ(PixelOfRow(*window, 7, 0, 2 + 15), Rgb(0xD0, 0x20, 0x20));
  // Named as the import it runs.
  EXPECT_TRUE(window->Undo1->text().startsWith(QStringLiteral("元に戻す: ファイルから読込む (")));

  QMimeData imageData;
  QImage green(2, 2, QImage::Format_RGB32);
  green.fill(qRgb(0x10, 0xA0, 0x10));
  imageData.setImageData(green);
  test::DropAt(window->ListBox1->viewport(), window->ListBox1->RowRect(2).center(), &imageData);
  EXPECT_EQ(window->ListBox1->SelectedSlot(), 2);
  EXPECT_EQ(PixelOfRow(*window, 2, 15, 2), Rgb(0x10, 0xA0, 0x10));
  // Image data without a file is recorded as a paste, with the caption of the row it was dropped
  // on.
  EXPECT_EQ(window->Undo1->text(), QStringLiteral("元に戻す: 貼り付け (コピー)"));
}

TEST_F(WindowTest, CopyPutsTheIconOnWhiteAndPasteTakesItExactlyIntoAnotherRow) {
  auto window = Open();
  window->ListBox1->SelectSlot(0);
  window->Copy1->trigger();
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(16, 16));
  const Image& icon = window->State().ImageList1.ImageAt(0);
  for (int at = 0; at < 256; ++at) {
    // The clipboard picture cannot rely on a mask, so masked pixels are expected as white and the
    // others unchanged.
    const Colour expected = icon.mask[static_cast<std::size_t>(at)]
                                ? colours::kWhite
                                : icon.pixels[static_cast<std::size_t>(at)];
    // Pixels are stored row by row, 16 to a row: index 35 is x 3, y 2.
    EXPECT_EQ(FromQColor(copied.pixelColor(at % 16, at / 16)), expected) << at;
  }
  // Copying only reads the set, so there is still nothing to save.
  EXPECT_FALSE(window->State().Modified());

  window->ListBox1->SelectSlot(4);
  window->Paste1->trigger();
  EXPECT_TRUE(window->State().Modified());
  // The icon itself came along: the same pixels and mask, not the white.
  EXPECT_EQ(window->State().ImageList1.ImageAt(4), window->State().ImageList1.ImageAt(0));
}

TEST_F(WindowTest, SaveThroughTheToolBarAddsTheExtensionAndOpenMarksTheSetUnsaved) {
  auto window = Open();
  // Makes the set modified, so that the flag being clear after the save is down to the save.
  ClearFirstSlot(*window);
  const QString typed = directory_.filePath(QStringLiteral("mine"));
  ModalDialogDriver driver;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectFile(typed);
    static_cast<QDialog*>(dialog)->accept();
  });
  window->ToolButton2->click();
  EXPECT_TRUE(driver.Done());
  // The name was typed without an extension; the file on disk has .cmp added.
  EXPECT_TRUE(QFileInfo::exists(typed + QStringLiteral(".cmp")));
  EXPECT_FALSE(window->State().Modified());

  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectFile(typed + QStringLiteral(".cmp"));
    static_cast<QDialog*>(dialog)->accept();
  });
  window->Open1->trigger();
  EXPECT_TRUE(driver.Done());
  // A set opened from the dialog counts as unsaved, even though it was read from a file just
  // written. A file given at start counts as saved.
  EXPECT_TRUE(window->State().Modified());
  EXPECT_EQ(window->State().ImageList1.ImageCount(), 87);
}

TEST_F(WindowTest, N8WritesTheDefinitionFileWhenEnabled) {
  auto window = Open();
  // trigger() does nothing on a disabled action, and N8 starts disabled.
  window->N8->setEnabled(true);
  ClearFirstSlot(*window);
  window->N8->trigger();
  // Writing the definition file is not saving the icon set: the cleared slot still counts as
  // unsaved work.
  EXPECT_TRUE(window->State().Modified());
  QFile file(QString::fromStdString(DefinitionPath()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(4) == "TPF0");
  TImageList icons;
  SlotCatalogue captions;
  // Read back through the same loader the tests include, so the check covers a full round trip of
  // the captions and not just the header.
  LoadDefinitionFile(DefinitionPath(), icons, captions, kMainWindowReservedNames);
  EXPECT_EQ(captions, window->State().ListBox1);
  EXPECT_EQ(icons.ImageCount(), window->State().ImageList1.ImageCount());
}

TEST_F(WindowTest, EveryWayOfClosingRunsTheSameSequenceWithTheSavePrompt) {
  // The three routes are kept in a table so that one body checks them all. The name is printed
  // with a failure to tell which route broke.
  const std::pair<const char*, std::function<void(TTavmiro&)>> ways[] = {
      {"ToolButton1", [](TTavmiro& w) { w.ToolButton1->click(); }},
      {"Close1", [](TTavmiro& w) { w.Close1->trigger(); }},
      {"close box", [](TTavmiro& w) { w.close(); }},
  };
  for (const auto& [name, closeIt] : ways) {
    // Each route gets its own window, since the round ends with the window closed.
    auto window = Open();
    ClearFirstSlot(*window);
    ModalDialogDriver driver;
    QString asked;
    // Escape keeps the window open with the work in it; "いいえ(&N)" closes without saving.
    driver.Expect<QMessageBox>([&](QMessageBox* box) {
      asked = box->text();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    // Does not return until the prompt has been answered.
    closeIt(*window);
    EXPECT_TRUE(driver.Done()) << name;
    EXPECT_EQ(asked, QStringLiteral("イメージファイルを保存しますか？")) << name;
    EXPECT_TRUE(window->isVisible()) << name;
    EXPECT_TRUE(window->State().Modified()) << name;
    driver.Expect<QMessageBox>([&](QMessageBox* box) {
      // The button is found by its text, mnemonic included, so the order in which the box lays out
      // its buttons does not matter.
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("いいえ(&N)")) button->click();
      }
    });
    closeIt(*window);
    EXPECT_TRUE(driver.Done()) << name;
    EXPECT_FALSE(window->isVisible()) << name;
  }
  auto unchanged = Open();
  unchanged->close();  // nothing to save: no prompt
  EXPECT_FALSE(unchanged->isVisible());
}

TEST_F(WindowTest, StayOnTopTwiceReturnsToNormalStackingInTheSamePlace) {
  auto window = Open();
  // Qt hides a shown window when its flags are changed, so the window has to be shown again and
  // put back. The checks on visibility and position below are there for that.
  const QPoint place = window->pos();
  window->N9->trigger();
  EXPECT_TRUE(window->N9->isChecked());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), place);
  window->N9->trigger();
  EXPECT_FALSE(window->N9->isChecked());
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->pos(), place);
}

// The colour dialog is built when it is first opened, once; each opening starts at the colour
// confirmed last, black before any, whatever was looked at before a cancel.
TEST_F(WindowTest, TheColourDialogIsBuiltOnFirstUseAndOpensAtTheColourConfirmedLast) {
  const QColor red(0xC0, 0x40, 0x40);
  // One round with the dialog; the table below runs in order, since each round depends on the
  // confirmations before it.
  struct Opening {
    QColor expected;  // the colour the dialog opens at
    QColor looked;    // the colour set in it before closing
    bool confirm;
  };
  const Opening openings[] = {
      {Qt::black, Qt::yellow, false},  // a cancel before any confirmation
      {Qt::black, red, true},         {red, Qt::yellow, false},
      {red, Qt::cyan, false},         {red, red, true},
  };
  auto window = Open();
  // x 17 lies just right of the 16-pixel icon, so this reads the list's background rather than a
  // picture. Row 0 is not selected, so no highlight covers it.
  EXPECT_EQ(PixelOfRow(*window, 0, 17, 1), ResolveColour(colours::kButtonFace));
  EXPECT_EQ(window->findChild<QColorDialog*>(), nullptr);
  // Neither the window's children nor the holder has a dialog yet.
  EXPECT_EQ(window->ColorDialog1.Dialog(), nullptr);
  ModalDialogDriver driver;
  for (const Opening& opening : openings) {
    driver.Expect<QColorDialog>([&](QColorDialog* dialog) {
      EXPECT_EQ(dialog->objectName(), QStringLiteral("ColorDialog1"));
      EXPECT_EQ(dialog->currentColor(), opening.expected) << opening.looked.name().toStdString();
      // Set before a cancel as well, so the next opening shows that the dialog went back. After
      // yellow is cancelled in the first round, the second still opens at black.
      dialog->setCurrentColor(opening.looked);
      if (opening.confirm) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    window->N11->trigger();
    EXPECT_TRUE(driver.Done());
    // Still one after five openings: the same dialog is reused and not built again each time.
    EXPECT_EQ(window->findChildren<QColorDialog*>().size(), 1);
  }
  EXPECT_EQ(window->ColorDialog1.LastConfirmed(), red);
  EXPECT_EQ(PixelOfRow(*window, 0, 17, 1), FromQColor(red));
  // The background colour belongs to the view and not to the icon set, so changing it leaves
  // nothing to save.
  EXPECT_FALSE(window->State().Modified());
}

}  // namespace
}  // namespace tavmiro
