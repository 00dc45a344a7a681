#include "commands/IconEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandTestSupport.h"

namespace tavmiro::test {
namespace {

class IconEditTest : public CommandTest {
 protected:
  // The slot's own image and mask, as the editor hands them back when nothing was drawn.
  void BitmapsOfSlot(int slot, Bitmap& image, Bitmap& mask) {
    const Image& stored = state.ImageList1.ImageAt(slot);
    image = Bitmap(16, 16);
    mask = Bitmap(16, 16);
    for (int i = 0; i < 256; ++i) {
      image.SetPixel(i % 16, i / 16, stored.pixels[static_cast<std::size_t>(i)]);
      mask.SetPixel(
          i % 16, i / 16,
          stored.mask[static_cast<std::size_t>(i)] != 0 ? colours::kWhite : colours::kBlack);
    }
  }
};

TEST_F(IconEditTest, TheSlotTakesImageAndMaskAndTheSetIsModified) {
  Bitmap image;
  Bitmap mask;
  BitmapsOfSlot(5, image, mask);
  image.SetPixel(3, 4, Rgb(0x10, 0x20, 0x30));
  mask.SetPixel(3, 4, colours::kBlack);
  mask.SetPixel(0, 0, colours::kWhite);
  const TImageList before = state.ImageList1;
  ApplyIconEdit(state, desktop, 5, image, mask);
  EXPECT_EQ(state.ImageList1.ImageAt(5).pixels[4 * 16 + 3], Rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(state.ImageList1.ImageAt(5).mask[4 * 16 + 3], 0);
  EXPECT_EQ(state.ImageList1.ImageAt(5).mask[0], 1);
  for (int slot = 0; slot < state.ImageList1.ImageCount(); ++slot) {
    if (slot != 5) {
      EXPECT_EQ(state.ImageList1.ImageAt(slot), before.ImageAt(slot)) << slot;
    }
  }
  EXPECT_TRUE(state.Modified);
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"RefreshSlotList"}));
}

TEST_F(IconEditTest, TheSameImageChangesNothing) {
  Bitmap image;
  Bitmap mask;
  BitmapsOfSlot(7, image, mask);
  // A transparent pixel's colour is no part of the icon.
  for (int i = 0; i < 256; ++i) {
    if (mask.Pixel(i % 16, i / 16) == colours::kWhite) image.SetPixel(i % 16, i / 16, 0x123456);
  }
  const TImageList before = state.ImageList1;
  ApplyIconEdit(state, desktop, 7, image, mask);
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified);
  EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(IconEditTest, ASlotOutsideTheSetIsRefused) {
  const Bitmap blank(16, 16);
  const TImageList before = state.ImageList1;
  EXPECT_EQ(ErrorOf([&] { ApplyIconEdit(state, desktop, 87, blank, blank); }),
            std::string(messages::kReplaceImageFailed));
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified);
}

}  // namespace
}  // namespace tavmiro::test
