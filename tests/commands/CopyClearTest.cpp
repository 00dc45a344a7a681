/*
 * Checks copying a slot's icon to the clipboard and clearing a slot, with the commands run against
 * an editor state and a scripted desktop. The fixture stores a known drawing in slot 3. A test
 * then picks a slot through desktop.selectedSlot, runs the command and compares the clipboard
 * writes, the image list, the scratch bitmap or the recorded desktop calls with what it worked out
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandTestSupport.h"

namespace tavmiro::test {
namespace {

constexpr Colour kInk = Rgb(0x20, 0x40, 0x60);
constexpr Colour kPaper = Rgb(0xC0, 0xC0, 0xC0);

// A 16 x 16 drawing: ink on the diagonal, opaque white in the middle row, paper elsewhere.
Colour Drawing(int x, int y) {
  // The diagonal wins over the white row, so (8, 8) is ink and row 8 holds 15 white pixels.
  if (x == y) return kInk;
  if (y == 8) return colours::kWhite;
  return kPaper;
}

class CopyClearTest : public CommandTest {
 protected:
  // Slot 3 holds the drawing with the paper transparent.
  CopyClearTest() {
    Bitmap drawing(16, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) drawing.SetPixel(x, y, Drawing(x, y));
    }
    state.ImageList1.ReplaceWithTransparentColor(3, drawing, kPaper);
  }
};

Bitmap Expected(const std::function<Colour(int, int)>& pixel) {
  Bitmap bitmap(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) bitmap.SetPixel(x, y, pixel(x, y));
  }
  return bitmap;
}

TEST_F(CopyClearTest, CopyPutsTheIconOnWhite) {
  desktop.selectedSlot = 3;
  CopyToClipboard(state, desktop);
  const Bitmap expected = Expected([](int x, int y) {
    const Colour colour = Drawing(x, y);
    return colour == kPaper ? colours::kWhite : colour;
  });
  ASSERT_EQ(desktop.clipboardWrites.size(), 1u);
  EXPECT_EQ(desktop.clipboardWrites[0], expected);
  EXPECT_EQ(state.WorkBitmap, expected);
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"SelectedSlot", "PutClipboardBitmap"}));
  EXPECT_FALSE(state.Modified());
}

TEST_F(CopyClearTest, CopyOfNothingIsPlainWhite) {
  RecordSomeStep(state);
  desktop.selectedSlot = 4;
  ClearSlot(state, desktop);
  // Slot 4 was just cleared, -1 is no selection and 87 is one past the last slot, 86. Copying
  // accepts all three, while clearing refuses the last two.
  for (const int slot : {4, -1, 87}) {
    SCOPED_TRACE(slot);
    desktop.selectedSlot = slot;
    CopyToClipboard(state, desktop);
    EXPECT_EQ(desktop.clipboardWrites.back(), Bitmap(16, 16));
  }
  EXPECT_TRUE(state.Modified());
}

TEST_F(CopyClearTest, LockedClipboardFailsWithIconInWorkBitmap) {
  desktop.selectedSlot = 3;
  desktop.clipboardLocked = true;
  // The icon is drawn into WorkBitmap before the clipboard write fails, so the picture is there in
  // spite of the error.
  EXPECT_EQ(ErrorOf([&] { CopyToClipboard(state, desktop); }),
            "クリップボードを開くことができません");
  EXPECT_TRUE(desktop.clipboardWrites.empty());
  EXPECT_EQ(state.WorkBitmap.Pixel(0, 0), kInk);
  EXPECT_EQ(state.WorkBitmap.Pixel(1, 0), colours::kWhite);
}

TEST_F(CopyClearTest, CopyThenPasteClearsWhiteAgain) {
  desktop.selectedSlot = 3;
  CopyToClipboard(state, desktop);
  desktop.selectedSlot = 7;
  PasteFromClipboard(state, desktop);
  // The bottom-left pixel was transparent, so white (background and drawing) is transparent.
  const Image& pasted = state.ImageList1.ImageAt(7);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 16 + x);
      // Row 8 was opaque white in slot 3 but comes back transparent: the copy made paper white
      // too, so nothing tells (0, 8) from (0, 15) any more.
      const bool ink = x == y;
      EXPECT_EQ(pasted.mask[i], ink ? 0 : 1) << x << "," << y;
      EXPECT_EQ(pasted.pixels[i], ink ? kInk : colours::kBlack) << x << "," << y;
    }
  }
  EXPECT_TRUE(state.Modified());
}

TEST_F(CopyClearTest, ClearMakesTheSlotTransparent) {
  desktop.selectedSlot = 3;
  // The second round clears a slot that is already clear, which must still count as a change.
  // MarkSaved makes Modified depend on this round alone.
  for (int round = 0; round < 2; ++round) {
    state.History.MarkSaved();
    desktop.calls.clear();
    ClearSlot(state, desktop);
    EXPECT_EQ(state.ImageList1.ImageAt(3).mask, std::vector<std::uint8_t>(256, 1));
    EXPECT_EQ(state.ImageList1.ImageAt(3).pixels, std::vector<Colour>(256, colours::kBlack));
    EXPECT_EQ(state.ImageList1.ImageCount(), 87);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"SelectedSlot", "RefreshSlotList"}));
    EXPECT_TRUE(state.Modified());
  }
}

TEST_F(CopyClearTest, ClearWithoutSlotFailsAndChangesNothing) {
  const TImageList before = state.ImageList1;
  for (const int slot : {-1, 87}) {
    desktop.selectedSlot = slot;
    EXPECT_EQ(ErrorOf([&] { ClearSlot(state, desktop); }), "イメージの置き換えができません");
  }
  ExpectSameSet(state.ImageList1, before);
  EXPECT_FALSE(state.Modified());
  // A refused clear reads the selection and stops before the list refresh, once for each of the
  // two slots.
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"SelectedSlot", "SelectedSlot"}));
}

}  // namespace
}  // namespace tavmiro::test
