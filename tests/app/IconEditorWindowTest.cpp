/*
 * Drives the icon editor through the main window's menu item and list, and checks what reaches the
 * slot, the modified flag and the undo history. Each test queues its handling of a dialog on a
 * ModalDialogDriver before the action that opens it, and asks Done() afterwards. The handlers play
 * the user inside the editor and end by closing it; the checks that follow read the set from
 * window->State(). Icons are 16 x 16 and stored row by row, so pixel (x, y) is at y * 16 + x, and
 * a mask value of 0 means opaque.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "app/TTavmiro.h"
#include "pictures/ImageConversion.h"
#include "tests/app/WindowFixture.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "view/IconEditor.h"
#include "view/SlotList.h"

namespace tavmiro {
namespace {

using test::ModalDialogDriver;

constexpr Colour kUnstored = Rgb(0x12, 0x34, 0x56);
// Each channel equals its top five bits with the highest of them repeated below: 0x34 >> 3 is 6,
// and 6 << 3 | 6 >> 2 is 0x31. All three channels differ from kUnstored, so a comparison shows
// whether the conversion took place.
constexpr Colour kStored = Rgb(0x10, 0x31, 0x52);  // what the file keeps of it

// Helpers for the handlers. They address pixels by their place in the icon and leave it to
// PixelCentre to find the point on the canvas, so the tests do not depend on the zoom.
class IconEditorWindowTest : public test::WindowFixture {
 protected:
  // Clicks the button once the driver's action has returned: a box it opens is the driver's next.
  static void Click(IconEditor* editor, const char* button) {
    // The ASSERT leaves only this helper: a missing button is reported and no click is queued, but
    // the calling handler runs on.
    auto* found = editor->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr) << button;
    QTimer::singleShot(0, found, &QPushButton::click);
  }
  // A stroke of the pencil from one pixel to another with synthetic mouse events.
  static void Stroke(IconEditor* editor, PixelPoint from, PixelPoint to,
                     Qt::MouseButton button = Qt::LeftButton) {
    QWidget* canvas = editor->CanvasWidget();
    QTest::mousePress(canvas, button, Qt::NoModifier, editor->PixelCentre(from));
    // A single move event jumps to the far end, so the cells between are painted only if the
    // editor joins the two points. With equal ends the stroke is one pixel.
    QTest::mouseMove(canvas, editor->PixelCentre(to));
    QTest::mouseRelease(canvas, button, Qt::NoModifier, editor->PixelCentre(to));
  }
  // An opaque pixel of the slot's icon.
  static PixelPoint OpaquePixel(const Image& icon) {
    for (int at = 0; at < 256; ++at) {
      // Index 18, for example, is pixel (2, 1). The first opaque pixel in row order is returned.
      if (icon.mask[static_cast<std::size_t>(at)] == 0) return {at % 16, at / 16};
    }
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // pixel (0, 0) is returned.
    ADD_FAILURE() << "the icon has no opaque pixel";
    return {};
  }
};

// Under a window manager the frame comes a moment after the window is shown; the offscreen
// platform has none.
void WaitForFrame(QWidget* window) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  // The frame has arrived once the outer rectangle differs from the inner one. This waits at most
  // 250 times 20 ms, and the check below then reports a frame that never came.
  for (int waited = 0; waited < 5000 && window->frameGeometry() == window->geometry();
       waited += 20) {
    QTest::qWait(20);
  }
  EXPECT_NE(window->frameGeometry(), window->geometry()) << "no frame";
}

// WindowManagerCheck.sh runs this test again on a 1280 x 1024 screen at scale 2 under openbox.
TEST_F(IconEditorWindowTest, EditorOpensInsideTheScreenWithEveryCellVisible) {
  auto window = Open();
  WaitForFrame(window.get());
  window->ListBox1->SelectSlot(8);
  ModalDialogDriver driver;
  // The geometry is measured inside the handler because the editor is open only during it.
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    WaitForFrame(editor);
    // The available area leaves out space reserved by the desktop, such as panels, and
    // frameGeometry() includes the title bar, so the whole outer window has to fit.
    const QRect available = editor->screen()->availableGeometry();
    const QRect outer = editor->frameGeometry();
    EXPECT_TRUE(available.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
        << " outside " << available.width() << "x" << available.height();
    auto* area = editor->findChild<QScrollArea*>(QStringLiteral("CanvasArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    const QWidget* canvas = editor->CanvasWidget();
    // The canvas rectangle in the viewport's coordinates: a canvas that is scrolled or too large
    // would reach outside the viewport's own rectangle, even if the scroll bars were merely
    // hidden.
    const QRect shown(canvas->mapTo(area->viewport(), QPoint(0, 0)), canvas->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown));
    EXPECT_EQ(editor->Zoom(), 20);
    std::cout << "editor at " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
              << outer.height() << " on " << available.width() << "x" << available.height()
              << " at scale " << editor->devicePixelRatio() << ", zoom " << editor->Zoom()
              << std::endl;
    QTest::keyClick(editor, Qt::Key_Escape);  // nothing drawn: no question
  });
  window->EditIcon1->trigger();
  ASSERT_TRUE(driver.Done());
}

TEST_F(IconEditorWindowTest, OkPutsTheDrawingIntoTheSlotAndMarksTheSetModified) {
  auto window = Open();
  window->ListBox1->SelectSlot(3);
  // A copy, since the set in State() is about to change and each later check compares against this
  // one.
  const TImageList before = window->State().ImageList1;
  // The pixel to erase has to be opaque now, or the mask check after the edit would pass without
  // any erasing.
  const PixelPoint erased = OpaquePixel(before.ImageAt(3));
  ModalDialogDriver driver;
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    // The drawing uses the colour the file cannot keep, so finding kStored in the slot shows that
    // the conversion was applied on the way in.
    editor->SetPaint(kUnstored);
    Stroke(editor, {2, 12}, {9, 12});
    // The right button erases: this one-pixel stroke should turn the mask value from 0 to 1.
    Stroke(editor, erased, erased, Qt::RightButton);
    Click(editor, "OkButton");
  });
  window->EditIcon1->trigger();
  ASSERT_TRUE(driver.Done());

  const Image& icon = window->State().ImageList1.ImageAt(3);
  for (int x = 2; x <= 9; ++x) {
    // Row 12 begins at index 192, so the stroke covers indexes 194 to 201, both ends included.
    EXPECT_EQ(icon.pixels[static_cast<std::size_t>(12 * 16 + x)], kStored) << x;
    EXPECT_EQ(icon.mask[static_cast<std::size_t>(12 * 16 + x)], 0) << x;
  }
  EXPECT_EQ(icon.mask[static_cast<std::size_t>(erased.y * 16 + erased.x)], 1);
  // Every other pixel and every other slot as before.
  int changed = 0;
  for (std::size_t at = 0; at < 256; ++at) {
    if (icon.pixels[at] != before.ImageAt(3).pixels[at] ||
        icon.mask[at] != before.ImageAt(3).mask[at]) {
      ++changed;
    }
  }
  // Eight pixels drawn and one erased make 9 at most. Fewer is allowed, because a drawn pixel may
  // have held kStored already.
  EXPECT_LE(changed, 9);
  for (int slot = 0; slot < before.ImageCount(); ++slot) {
    if (slot != 3) {
      EXPECT_EQ(window->State().ImageList1.ImageAt(slot), before.ImageAt(slot)) << slot;
    }
  }
  EXPECT_TRUE(window->State().Modified());
  // The list shows the new icon (drawn at the row's left, 2 pixels down).
  const QImage shown = window->ListBox1->viewport()->grab().toImage();
  const QRect row = window->ListBox1->RowRect(3);
  // Five pixels in and 2 + 12 down is pixel (5, 12) of the icon, which lies within the stroke from
  // x = 2 to x = 9.
  EXPECT_EQ(FromQColor(shown.pixelColor(row.left() + 5, row.top() + 2 + 12)), kStored);

  // One step of the set's history, taken back as a whole.
  EXPECT_TRUE(window->Undo1->isEnabled());
  EXPECT_TRUE(window->Undo1->text().contains(QStringLiteral("アイコンの編集")))
      << window->Undo1->text().toStdString();
  window->Undo1->trigger();
  // Undo has to bring back both the drawn and the erased pixels in one go. The edit was the only
  // step, so the set also counts as unmodified again and nothing is left to undo.
  EXPECT_EQ(window->State().ImageList1.ImageAt(3), before.ImageAt(3));
  EXPECT_FALSE(window->State().Modified());
  EXPECT_FALSE(window->Undo1->isEnabled());
}

bool HasTransparentPixel(const Image& icon) {
  return std::any_of(icon.mask.begin(), icon.mask.end(), [](std::uint8_t bit) { return bit != 0; });
}

// The keys and the pointer as a user gives them: M, a drag over cells (0, 0) to (7, 7), Delete,
// E and a click on (15, 15), Return. Exactly those 65 cells become transparent in the slot.
TEST_F(IconEditorWindowTest, SelectionDeleteAndEraserReachTheSlot) {
  auto window = Open();
  // The default icons all have transparent pixels: one is made opaque first, in the editor, by
  // the fill with Shift, which replaces every transparent pixel.
  const int slot = 5;
  window->ListBox1->SelectSlot(slot);
  ModalDialogDriver driver;
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    // Key presses count on an active editor window, so the handler waits for that before sending
    // the first one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    editor->SetPaint(kStored);
    QTest::keyClick(editor, Qt::Key_G);
    // Refers to the mask in the window's set, which still shows the icon as it was when the editor
    // opened; the editor's work reaches it only on OK.
    const std::vector<std::uint8_t>& mask = window->State().ImageList1.ImageAt(slot).mask;
    // The fill has to start on a transparent pixel, so the first one is looked up. Index 37 would
    // be clicked as (5, 2).
    const auto at = std::find(mask.begin(), mask.end(), 1);
    ASSERT_NE(at, mask.end());
    const int index = static_cast<int>(at - mask.begin());
    QTest::mouseClick(editor->CanvasWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      editor->PixelCentre({index % 16, index / 16}));
    QTest::keyClick(editor, Qt::Key_Return);
  });
  window->EditIcon1->trigger();
  ASSERT_TRUE(driver.Done());
  // Taken after the fill, so the second edit is compared with the fully opaque icon and each
  // transparent pixel found later comes from that edit.
  const TImageList before = window->State().ImageList1;
  ASSERT_FALSE(HasTransparentPixel(before.ImageAt(slot)));

  driver.Expect<IconEditor>([&](IconEditor* editor) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    QWidget* canvas = editor->CanvasWidget();
    QTest::keyClick(editor, Qt::Key_M);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, editor->PixelCentre({0, 0}));
    // A stop on the way: the selection must follow the pointer to (7, 7) and not stay at the first
    // move.
    QTest::mouseMove(canvas, editor->PixelCentre({4, 3}));
    QTest::mouseMove(canvas, editor->PixelCentre({7, 7}));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, editor->PixelCentre({7, 7}));
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_E);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, editor->PixelCentre({15, 15}));
    QTest::keyClick(editor, Qt::Key_Return);
  });
  window->EditIcon1->trigger();
  ASSERT_TRUE(driver.Done());

  const Image& icon = window->State().ImageList1.ImageAt(slot);
  int transparent = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 16 + x);
      // The selection includes both corners, so it is 8 x 8 = 64 cells; the eraser adds (15, 15),
      // which makes 65.
      const bool expected = (x <= 7 && y <= 7) || (x == 15 && y == 15);
      EXPECT_EQ(icon.mask[at] != 0, expected) << x << ", " << y;
      // Colours are compared only where the pixel stays opaque; nothing is expected of the colour
      // under a transparent one.
      if (!expected) {
        EXPECT_EQ(icon.pixels[at], before.ImageAt(slot).pixels[at]) << x << ", " << y;
      }
      transparent += icon.mask[at] != 0;
    }
  }
  EXPECT_EQ(transparent, 65);
  EXPECT_TRUE(window->State().Modified());
}

TEST_F(IconEditorWindowTest, CancelAfterDrawingLeavesEverythingAsItWas) {
  auto window = Open();
  window->ListBox1->SelectSlot(10);
  const TImageList before = window->State().ImageList1;
  ModalDialogDriver driver;
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    // The drawing makes Cancel ask first, which is why a second dialog is expected below.
    Stroke(editor, {0, 0}, {15, 15});
    Click(editor, "CancelButton");
  });
  // Queued before the trigger as well, in the order in which the dialogs appear: first the editor,
  // then its question.
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
    for (QAbstractButton* button : box->buttons()) {
      // The button is found by its full label, including the shortcut mark. Yes confirms that the
      // drawing is to be thrown away.
      if (button->text() == QStringLiteral("はい(&Y)")) button->click();
    }
  });
  window->EditIcon1->trigger();
  ASSERT_TRUE(driver.Done());
  for (int slot = 0; slot < before.ImageCount(); ++slot) {
    EXPECT_EQ(window->State().ImageList1.ImageAt(slot), before.ImageAt(slot)) << slot;
  }
  EXPECT_FALSE(window->State().Modified());
}

TEST_F(IconEditorWindowTest, OkWithoutAChangeChangesNothing) {
  auto window = Open();
  window->ListBox1->SelectSlot(0);
  const TImageList before = window->State().ImageList1;
  ModalDialogDriver driver;
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    // Drawn and taken back: nothing to apply. The editor's keys work once it is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    Stroke(editor, {0, 0}, {4, 0});
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // After the undo the session equals its starting state, so OK must neither touch the slot nor
    // mark the set as modified.
    EXPECT_FALSE(editor->Session().Changed());
    Click(editor, "OkButton");
  });
  window->EditIcon1->trigger();
  ASSERT_TRUE(driver.Done());
  EXPECT_FALSE(window->State().Modified());
  for (int slot = 0; slot < before.ImageCount(); ++slot) {
    EXPECT_EQ(window->State().ImageList1.ImageAt(slot), before.ImageAt(slot)) << slot;
  }
}

TEST_F(IconEditorWindowTest, DoubleClickAndEnterOpenTheEditorOnTheRow) {
  auto window = Open();
  // Builds the expected title from the row's text in the list's model, so the test holds whatever
  // the rows are called.
  const auto captionOf = [&window](int row) {
    return QStringLiteral("アイコンの編集 - ") +
           window->ListBox1->model()->index(row, 0).data().toString();
  };
  ModalDialogDriver driver;
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    EXPECT_EQ(editor->windowTitle(), captionOf(5));
    QTest::keyClick(editor, Qt::Key_Escape);  // nothing drawn: no question
  });
  // The test does not select row 5 beforehand: the double click has to select the row as well as
  // open the editor on it.
  QTest::mouseDClick(window->ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier,
                     window->ListBox1->RowRect(5).center());
  ASSERT_TRUE(driver.Done());
  EXPECT_EQ(window->ListBox1->SelectedSlot(), 5);

  window->ListBox1->SelectSlot(6);
  window->ListBox1->setFocus();
  driver.Expect<IconEditor>([&](IconEditor* editor) {
    EXPECT_EQ(editor->windowTitle(), captionOf(6));
    QTest::keyClick(editor, Qt::Key_Escape);
  });
  // Enter works on the selected row, here 6, so the title shows that the editor follows the
  // selection and not the row opened before.
  QTest::keyClick(window->ListBox1, Qt::Key_Return);
  ASSERT_TRUE(driver.Done());
  EXPECT_FALSE(window->State().Modified());
}

TEST_F(IconEditorWindowTest, MenuItemSitsBelowPasteAndIsGreyedWhenTheSlotCannotBeEdited) {
  auto window = Open();
  const QList<QAction*> items = window->PopupMenu1->actions();
  ASSERT_EQ(items.indexOf(window->EditIcon1), items.indexOf(window->Paste1) + 1);
  EXPECT_EQ(window->EditIcon1->text(), QStringLiteral("アイコンの編集..."));

  // Emitting aboutToShow by hand runs the connected slots at once, so the item's state is brought
  // up to date without a menu popping up and blocking the test.
  const auto enabledWhenShown = [&window] {
    emit window->PopupMenu1->aboutToShow();
    return window->EditIcon1->isEnabled();
  };
  // With -1 no row is selected, so there is no icon to edit.
  window->ListBox1->SelectSlot(-1);
  EXPECT_FALSE(enabledWhenShown());
  window->ListBox1->SelectSlot(86);
  EXPECT_TRUE(enabledWhenShown());
  // Row 86 stays selected while its image goes, so a valid selection alone is not enough to enable
  // the item.
  window->State().ImageList1.DeleteImage(86);  // the last row has no image now
  EXPECT_FALSE(enabledWhenShown());
  window->ListBox1->SelectSlot(2);
  EXPECT_TRUE(enabledWhenShown());

  // A set of larger images: 256 x 256 is still edited, 257 x 257 is not.
  TImageList& set = window->State().ImageList1;
  // The two sides lie directly on either side of the limit: 65,536 pixels are accepted and 66,049
  // are not.
  for (const auto& [side, editable] : {std::pair{256, true}, std::pair{257, false}}) {
    set.SetSize(side, side);
    const auto pixels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    // Slot 2 is still selected, so at least three images are needed for it to have one; otherwise
    // the item would be grey for want of an image and not for the size.
    for (int i = 0; i < 3; ++i) {
      set.AddImage({std::vector<Colour>(pixels, 0), std::vector<std::uint8_t>(pixels, 0)});
    }
    EXPECT_EQ(enabledWhenShown(), editable) << side;
  }
  // The item does nothing for a slot it is greyed for.
  window->EditIcon1->setEnabled(true);
  ModalDialogDriver driver;  // fails on any dialog
  // QAction::trigger() does nothing on a disabled action. The item was enabled by hand so that the
  // call reaches the window's own check, with the 257 x 257 set still in place.
  window->EditIcon1->trigger();
  EXPECT_FALSE(window->State().Modified());
}

}  // namespace
}  // namespace tavmiro
