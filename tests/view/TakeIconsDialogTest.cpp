/*
 * Drives the dialog through its public calls and signals against a small tree of fake themes and
 * reads the outcome from its widgets and from CheckedIcons. Work started by a theme request is
 * finished only when a signal arrives, so each test first waits for the theme list and then, for
 * most themes, for sourceShown. The expected rows all follow from the colours of three starting
 * images set against the SVGs the fixture writes.
 */
#include "view/TakeIconsDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "storage/IconSetFile.h"
#include "tests/themes/FakeThemes.h"

namespace tavmiro {
namespace {

using testing::FakeThemes;
using Column = TakeIconsDialog::Column;

// Three opaque images: black, white, and a fully transparent one.
TImageList ThreeSlots() {
  TImageList set;
  for (int i = 0; i < 3; ++i) {
    Image image;
    // 256 pixels are one 16x16 image; a mask value of 1 marks a pixel as transparent, so image 2
    // counts as empty whatever its colour.
    image.pixels.assign(256, i == 1 ? Rgb(0xFF, 0xFF, 0xFF) : colours::kBlack);
    image.mask.assign(256, i == 2 ? 1 : 0);
    set.AddImage(image);
  }
  return set;
}

// One caption more than there are images: row 3 exists in the table but has nothing in the set
// behind it.
const std::vector<std::string> kCaptions = {"新規作成", "破棄", "コピー", "切り取り"};

class TakeIconsDialogTest : public ::testing::Test {
 protected:
  TakeIconsDialogTest() {
    // edit-copy (slot 2 and others), process-stop (slot 1), document-new (slot 0, drawn white).
    tree_.Write("icons/fake/16x16/actions/process-stop.svg", FakeThemes::Svg("#FF0000"));
    tree_.Write("icons/fake/16x16/actions/edit-copy.svg", FakeThemes::Svg("#0000FF"));
    tree_.Write("icons/fake/16x16/actions/document-new.svg", FakeThemes::Svg("#FFFFFF"));
  }

  // The spy is attached after construction, so this relies on themesListed arriving from the event
  // loop that wait() runs, not from within the constructor. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  std::unique_ptr<TakeIconsDialog> Open(TakeIconsDialog::ChooseSetFile choose = {}) {
    auto dialog = std::make_unique<TakeIconsDialog>(ThreeSlots(), kCaptions, std::move(choose),
                                                    tree_.SearchPath(), nullptr);
    QSignalSpy listed(dialog.get(), &TakeIconsDialog::themesListed);
    EXPECT_TRUE(listed.wait(5000));
    return dialog;
  }

  static void ShowThemeAndWait(TakeIconsDialog& dialog, const QString& theme) {
    // Attached before the request, so that the signal cannot be missed however early it comes.
    QSignalSpy shown(&dialog, &TakeIconsDialog::sourceShown);
    dialog.ShowTheme(theme);
    EXPECT_TRUE(shown.wait(5000));
  }

  static std::vector<Qt::CheckState> CheckStates(const TakeIconsDialog& dialog) {
    std::vector<Qt::CheckState> states;
    for (int row = 0; row < dialog.SlotTable()->topLevelItemCount(); ++row) {
      states.push_back(dialog.SlotTable()->topLevelItem(row)->checkState(Column::kSlotColumn));
    }
    return states;
  }

  static std::vector<int> CheckedSlots(const TakeIconsDialog& dialog) {
    std::vector<int> checked;
    for (const SourceIcon& icon : dialog.CheckedIcons()) checked.push_back(icon.slot);
    return checked;
  }

  // Dialogs are locals of the test bodies, so they are destroyed before this member.
  FakeThemes tree_;
};

TEST_F(TakeIconsDialogTest, ListsTheInstalledThemesWithTheirCountsThenTheSetFile) {
  const auto dialog = Open();
  QStringList items;
  for (int i = 0; i < dialog->SourceBox()->count(); ++i) items << dialog->SourceBox()->itemText(i);
  // Of the 87 slots: edit-copy serves コピー and 複製を作成, process-stop, document-new.
  EXPECT_EQ(items, (QStringList{"broken (0/87)", "fake (4/87)", "parent (0/87)",
                                "アイコンセットファイル..."}));
  // Listing selects nothing: no source is loaded until one is picked.
  EXPECT_EQ(dialog->SourceBox()->currentIndex(), -1);
  EXPECT_FALSE(dialog->Working());
  EXPECT_EQ(dialog->SlotTable()->topLevelItemCount(), 4);
}

TEST_F(TakeIconsDialogTest, ThemeRowsAreCheckedWhereThePictureDiffers) {
  const auto dialog = Open();
  ShowThemeAndWait(*dialog, QStringLiteral("fake"));
  QTreeWidget* table = dialog->SlotTable();
  // Slot 0 would turn from black to white, slot 1 from white to red, slot 2 from nothing to blue;
  // slot 3 (切り取り) has no picture in the theme and no image in the set.
  EXPECT_EQ(CheckedSlots(*dialog), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(table->topLevelItem(3)->text(Column::kSourceColumn), "なし");
  // A row without a picture cannot be checked, which is why CheckAll below still gives 0, 1, 2 and
  // not 3.
  EXPECT_FALSE(table->topLevelItem(3)->flags() & Qt::ItemIsUserCheckable);
  const QString tip = table->topLevelItem(2)->toolTip(Column::kSourceColumn);
  EXPECT_EQ(tip, QString::fromStdString("edit-copy\n" +
                                        tree_.Path("icons/fake/16x16/actions/edit-copy.svg")));
  // Index 2 is a place in the checked list; it matches slot 2 only because slots 0 and 1 are
  // checked too.
  const SourceIcon copy = dialog->CheckedIcons()[2];
  ASSERT_TRUE(copy.picture);
  EXPECT_EQ(copy.picture->image.Pixel(5, 5), Rgb(0, 0, 0xFF));

  dialog->CheckNone();
  EXPECT_TRUE(dialog->CheckedIcons().empty());
  // Slot 2 is the one transparent image with a picture on offer; slot 3 is empty as well but has
  // none.
  dialog->CheckOnlyEmpty();
  EXPECT_EQ(CheckedSlots(*dialog), (std::vector<int>{2}));
  dialog->CheckAll();
  EXPECT_EQ(CheckedSlots(*dialog), (std::vector<int>{0, 1, 2}));
}

TEST_F(TakeIconsDialogTest, AnotherThemeReplacesTheRowsOfTheFirst) {
  const auto dialog = Open();
  ShowThemeAndWait(*dialog, QStringLiteral("fake"));
  ShowThemeAndWait(*dialog, QStringLiteral("parent"));
  EXPECT_TRUE(dialog->CheckedIcons().empty());
  EXPECT_EQ(dialog->SlotTable()->topLevelItem(2)->text(Column::kSourceColumn), "なし");
}

TEST_F(TakeIconsDialogTest, SetFileGivesItsImagesSlotBySlot) {
  TImageList other = ThreeSlots();
  other.DeleteImage(0);  // white, transparent: slot 0 turns white, slot 1 transparent
  const std::string path = tree_.Path("other.cmp");
  SaveIconSetFile(path, other);
  // The lambda holds path by reference, so path has to be declared before the dialog and outlive
  // it.
  const auto dialog = Open([&] { return std::optional<std::string>(path); });
  QSignalSpy shown(dialog.get(), &TakeIconsDialog::sourceShown);
  const int setFileItem = dialog->SourceBox()->count() - 1;
  dialog->SourceBox()->setCurrentIndex(setFileItem);
  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test emits
  // it by hand.
  emit dialog->SourceBox()->activated(setFileItem);
  // No wait here: a set file is shown before the emit returns, unlike a theme.
  ASSERT_EQ(shown.count(), 1);
  // Two images are left in the file, so slot 2 gets no picture and stays unchecked.
  EXPECT_EQ(CheckedSlots(*dialog), (std::vector<int>{0, 1}));
  EXPECT_EQ(dialog->SlotTable()->topLevelItem(1)->toolTip(Column::kSourceColumn),
            QString::fromStdString(path));
}

TEST_F(TakeIconsDialogTest, CancelledSetFileKeepsTheSourceShown) {
  // An empty optional stands for a file choice that was cancelled.
  const auto dialog = Open([] { return std::optional<std::string>(); });
  ShowThemeAndWait(*dialog, QStringLiteral("fake"));
  const int fake = dialog->SourceBox()->currentIndex();
  const int setFileItem = dialog->SourceBox()->count() - 1;
  dialog->SourceBox()->setCurrentIndex(setFileItem);
  emit dialog->SourceBox()->activated(setFileItem);
  // The box had already moved to the set file's item, so the dialog itself must put the index
  // back.
  EXPECT_EQ(dialog->SourceBox()->currentIndex(), fake);
  EXPECT_EQ(CheckedSlots(*dialog), (std::vector<int>{0, 1, 2}));
}

TEST_F(TakeIconsDialogTest, ProgressWaitsAMomentAndCountsTheRows) {
  const auto dialog = Open();
  QSignalSpy shown(dialog.get(), &TakeIconsDialog::sourceShown);
  // Called directly, not through the helper, to see the state before the event loop has run.
  dialog->ShowTheme(QStringLiteral("fake"));
  EXPECT_TRUE(dialog->Working());
  // Not shown at once: a job shorter than a moment makes no flicker.
  EXPECT_TRUE(dialog->Progress()->isHidden());
  // The maximum is the number of rows, 4, including the one that has no picture.
  EXPECT_EQ(dialog->Progress()->maximum(), 4);
  ASSERT_TRUE(shown.wait(5000));
  EXPECT_FALSE(dialog->Working());
  EXPECT_TRUE(dialog->Progress()->isHidden());
  EXPECT_EQ(dialog->Progress()->value(), 4);
}

TEST_F(TakeIconsDialogTest, ClosingWhileTheWorkerRendersWaitsForItSafely) {
  auto dialog = Open();
  dialog->ShowTheme(QStringLiteral("fake"));
  dialog.reset();  // at once, the worker still busy or not: no result reaches a dialog gone
  // Delivers whatever is still queued, so a late result aimed at the destroyed dialog would show
  // up here as a crash.
  QCoreApplication::processEvents();
  SUCCEED();
}

}  // namespace
}  // namespace tavmiro
