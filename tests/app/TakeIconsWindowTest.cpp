// The take dialog from the window's context menu: OK puts the checked slots into the set as one
// step of the history.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/TTavmiro.h"
#include "commands/Commands.h"
#include "storage/IconSetFile.h"
#include "tests/app/WindowFixture.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "view/SlotList.h"
#include "view/TakeIconsDialog.h"

namespace tavmiro {
namespace {

using test::ModalDialogDriver;

using TakeIconsWindowTest = test::WindowFixture;

// The position is checked relative to EditIcon1, so items added elsewhere in the menu do not
// matter.
TEST_F(TakeIconsWindowTest, MenuItemSitsBelowTheIconEditorItem) {
  auto window = Open();
  const QList<QAction*> items = window->PopupMenu1->actions();
  EXPECT_EQ(items.indexOf(window->TakeFromOtherSet1), items.indexOf(window->EditIcon1) + 1);
  EXPECT_TRUE(window->TakeFromOtherSet1->isEnabled());
}

TEST_F(TakeIconsWindowTest, OkTakesTheCheckedSlotsOfAnotherSetAsOneStep) {
  auto window = Open();
  // The other set: the built-in icons with slots 10 and 11 swapped.
  const TImageList& own = window->State().ImageList1;
  TImageList other = own.WithoutImages();
  for (int i = 0; i < own.ImageCount(); ++i) {
    // Index 10 takes icon 11, index 11 takes icon 10, and each other index keeps its own.
    other.AddImage(own.ImageAt(i == 10 ? 11 : i == 11 ? 10 : i));
  }
  const std::string path = Path("other.cmp");
  SaveIconSetFile(path, other);
  // A real copy, unlike `own`, which would show the new icons after the take and make the
  // comparisons below meaningless.
  const TImageList before = own;

  ModalDialogDriver driver;
  driver.Expect<TakeIconsDialog>([&](TakeIconsDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ほかのセットから取り込む"));
    dialog->ShowSetFile(path);
    // Accepted from the event loop after this handler returns. No slot is checked by hand, so the
    // test relies on the selection the dialog makes when the file is shown.
    QTimer::singleShot(0, dialog, &QDialog::accept);
  });
  window->TakeFromOtherSet1->trigger();
  ASSERT_TRUE(driver.Done());

  const TImageList& after = window->State().ImageList1;
  // Both swapped slots must have changed places, while slot 12, equal in both sets, stands for the
  // untouched ones.
  EXPECT_EQ(after.ImageAt(10), before.ImageAt(11));
  EXPECT_EQ(after.ImageAt(11), before.ImageAt(10));
  EXPECT_EQ(after.ImageAt(12), before.ImageAt(12));
  EXPECT_TRUE(window->State().Modified());
  // The undo text names the take itself, so it is the latest step in the history.
  EXPECT_EQ(UndoItemText(window->State()), "元に戻す: ほかのセットから取り込む");
}

TEST_F(TakeIconsWindowTest, CancelChangesNothing) {
  auto window = Open();
  ModalDialogDriver driver;
  // Nothing is chosen before the rejection; the test covers opening the dialog and leaving it.
  driver.Expect<TakeIconsDialog>(
      [](TakeIconsDialog* dialog) { QTimer::singleShot(0, dialog, &QDialog::reject); });
  window->TakeFromOtherSet1->trigger();
  ASSERT_TRUE(driver.Done());
  EXPECT_FALSE(window->State().Modified());
}

}  // namespace
}  // namespace tavmiro
