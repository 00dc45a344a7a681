// Taking icons from another set or a theme into the slots: one step of the history for all of
// them, through the one change path.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "commands/SourceIcons.h"
#include "editing/IconCanvas.h"
#include "iconset/ColourPacking.h"
#include "tests/themes/FakeThemes.h"

namespace tavmiro::test {
namespace {

// A 16 x 16 picture of one colour, opaque but for its top-left pixel.
MaskedBitmap Solid(Colour colour) {
  MaskedBitmap picture{Bitmap(16, 16), Bitmap(16, 16)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      picture.image.SetPixel(x, y, colour);
      if (x || y) picture.mask.SetPixel(x, y, colours::kBlack);
    }
  }
  return picture;
}

SourceIcon IconFor(int slot, std::optional<MaskedBitmap> picture) {
  SourceIcon icon;
  icon.slot = slot;
  icon.picture = std::move(picture);
  return icon;
}

using TakeIconsTest = CommandTest;

TEST_F(TakeIconsTest, CheckedSlotsChangeAsOneStepThatUndoRestores) {
  const TImageList before = state.ImageList1;
  desktop.takeDialog = [](const TImageList&) {
    return std::vector<SourceIcon>{IconFor(3, Solid(Rgb(0xFF, 0, 0))), IconFor(5, std::nullopt),
                                   IconFor(10, Solid(Rgb(0, 0, 0xFF))),
                                   IconFor(200, Solid(Rgb(0, 0xFF, 0)))};
  };
  TakeFromOtherSet(state, desktop);
  EXPECT_TRUE(state.Modified());
  EXPECT_EQ(UndoItemText(state), "元に戻す: ほかのセットから取り込む");
  EXPECT_EQ(state.ImageList1.ImageCount(), before.ImageCount());
  for (int slot = 0; slot < before.ImageCount(); ++slot) {
    const bool taken = slot == 3 || slot == 10;
    EXPECT_EQ(state.ImageList1.ImageAt(slot) == before.ImageAt(slot), !taken) << slot;
  }
  EXPECT_EQ(state.ImageList1.ImageAt(3).pixels[1], Rgb(0xFF, 0, 0));
  EXPECT_EQ(state.ImageList1.ImageAt(3).mask[0], 1);
  Undo(state, desktop);
  for (int slot = 0; slot < before.ImageCount(); ++slot) {
    EXPECT_EQ(state.ImageList1.ImageAt(slot), before.ImageAt(slot)) << slot;
  }
  EXPECT_FALSE(state.Modified());
}

TEST_F(TakeIconsTest, CancelOrNothingThatChangesRecordsNoStep) {
  desktop.takeDialog = [](const TImageList&) { return std::nullopt; };
  TakeFromOtherSet(state, desktop);
  // The set's own icons back into their slots change nothing.
  desktop.takeDialog = [](const TImageList& current) { return IconsFromSet(current, "same.cmp"); };
  TakeFromOtherSet(state, desktop);
  EXPECT_FALSE(state.Modified());
  EXPECT_EQ(UndoItemText(state), "元に戻す");
  EXPECT_EQ(std::count(desktop.calls.begin(), desktop.calls.end(), "RefreshSlotList"), 0);
}

TEST(SourceIcons, AnotherSetsImagesAreCutOrFilledTo16) {
  TImageList large;
  large.SetWidth(20);
  large.SetHeight(8);
  Image image;
  image.pixels.assign(20 * 8, Rgb(0, 0xFF, 0));
  image.mask.assign(20 * 8, 0);
  large.AddImage(image);
  const std::vector<SourceIcon> icons = IconsFromSet(large, "other.cmp");
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].file, "other.cmp");
  ASSERT_TRUE(icons[0].picture);
  const MaskedBitmap& picture = *icons[0].picture;
  EXPECT_EQ(picture.image.Width(), 16);
  EXPECT_EQ(picture.image.Pixel(15, 7), Rgb(0, 0xFF, 0));
  EXPECT_EQ(picture.mask.Pixel(15, 7), colours::kBlack);
  EXPECT_EQ(picture.mask.Pixel(0, 8), colours::kWhite);  // below the image: transparent
}

TEST(SourceIcons, SymbolicNamesComeAfterEveryNameInColour) {
  const std::vector<std::string> names = SlotIconNamesToTry(1, true);
  ASSERT_EQ(names.size() % 2, 0u);
  const std::size_t half = names.size() / 2;
  EXPECT_EQ(names.front(), "process-stop");
  for (std::size_t i = 0; i < half; ++i) EXPECT_EQ(names[half + i], names[i] + "-symbolic");
  EXPECT_TRUE(SlotIconNamesToTry(87, false).empty());
}

TEST(SourceIcons, EverySlotHasANameToTry) {
  for (int slot = 0; slot < 87; ++slot)
    EXPECT_FALSE(SlotIconNamesToTry(slot, false).empty()) << slot;
}

// The bitmap reader reads any file that starts with "BM", whatever its name: a fake theme's
// icon can be a bitmap file, so this test needs no picture reader of the platform.
TEST(SourceIcons, ThemeIconIsTakenAsAnImportTakesItSymbolicOnesOnlyWithAColour) {
  const testing::FakeThemes tree;
  const Bytes bitmap = BitmapFile24(16, 16, [](int, int) { return Rgb(0x12, 0x34, 0x56); });
  const std::string bytes(bitmap.begin(), bitmap.end());
  tree.Write("icons/fake/16x16/actions/edit-copy.png", bytes);
  tree.Write("icons/fake/16x16/actions/edit-cut-symbolic.png", bytes);
  tree.Write("icons/fake/16x16/actions/edit-paste.png", "not a picture");
  const themes::IconThemes themes(tree.SearchPath());

  const SourceIcon copy = IconFromTheme(themes, "fake", 2, {}, {});
  ASSERT_TRUE(copy.picture);
  EXPECT_EQ(copy.name, "edit-copy");
  EXPECT_EQ(copy.file, tree.Path("icons/fake/16x16/actions/edit-copy.png"));
  EXPECT_FALSE(copy.scaled);
  // Fully opaque: it stays opaque, in the colours the set stores.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(copy.picture->mask.Pixel(x, y), colours::kBlack);
      EXPECT_EQ(copy.picture->image.Pixel(x, y), StoredColour(Rgb(0x12, 0x34, 0x56)));
    }
  }

  EXPECT_FALSE(IconFromTheme(themes, "fake", 3, {}, {}).picture);
  ThemeTakeOptions symbolic;
  symbolic.symbolicColour = Rgb(0, 0, 0xFF);
  const SourceIcon cut = IconFromTheme(themes, "fake", 3, symbolic, {});
  EXPECT_EQ(cut.name, "edit-cut-symbolic");
  EXPECT_TRUE(cut.picture);

  // A file that cannot be read: named, without a picture.
  const SourceIcon paste = IconFromTheme(themes, "fake", 4, {}, {});
  EXPECT_EQ(paste.name, "edit-paste");
  EXPECT_FALSE(paste.picture);
}

}  // namespace
}  // namespace tavmiro::test
