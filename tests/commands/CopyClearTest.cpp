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
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"SelectedSlot", "PutClipboardIcon"}));
  EXPECT_FALSE(state.Modified());
  // Beside it the icon itself: alpha 0 where the paper was, its colours elsewhere.
  ASSERT_TRUE(desktop.clipboardIcon.has_value());
  const RgbaPixels* icon = desktop.clipboardIcon->Rgba();
  ASSERT_NE(icon, nullptr);
  for (int at = 0; at < 256; ++at) {
    const bool paper = Drawing(at % 16, at / 16) == kPaper;
    EXPECT_EQ(icon->alpha[static_cast<std::size_t>(at)], paper ? 0 : 255) << at;
    EXPECT_EQ(icon->colours[static_cast<std::size_t>(at)],
              paper ? colours::kBlack : Drawing(at % 16, at / 16))
        << at;
  }
}

TEST_F(CopyClearTest, CopyOfNothingIsPlainWhite) {
  RecordSomeStep(state);
  desktop.selectedSlot = 4;
  ClearSlot(state, desktop);
  for (const int slot : {4, -1, 87}) {
    SCOPED_TRACE(slot);
    desktop.selectedSlot = slot;
    CopyToClipboard(state, desktop);
    EXPECT_EQ(desktop.clipboardWrites.back(), Bitmap(16, 16));
    // A slot that exists offers its (clear) icon; no slot offers the white alone.
    EXPECT_EQ(desktop.clipboardIcon.has_value(), slot == 4);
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

// The bitmap on white alone comes back as any opaque picture does (a program that reads only
// bitmaps copied it again).
TEST_F(CopyClearTest, TheBitmapOnWhitePastedAloneClearsWhiteAgain) {
  desktop.selectedSlot = 3;
  CopyToClipboard(state, desktop);
  desktop.clipboardIcon.reset();
  desktop.selectedSlot = 7;
  PasteFromClipboard(state, desktop);
  // The bottom-left pixel was transparent, so white (background and drawing) is transparent.
  const Image& pasted = state.ImageList1.ImageAt(7);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 16 + x);
      const bool ink = x == y;
      EXPECT_EQ(pasted.mask[i], ink ? 0 : 1) << x << "," << y;
      EXPECT_EQ(pasted.pixels[i], ink ? kInk : colours::kBlack) << x << "," << y;
    }
  }
  EXPECT_TRUE(state.Modified());
}

// Copy and paste between slots lose nothing, whatever the transparency mode (mode 4 asks
// nothing): the slot takes the copied pixels and mask, and copying it again offers the same icon.
TEST_F(CopyClearTest, CopyThenPasteBetweenSlotsIsExact) {
  struct Case {
    const char* name;
    int from;
    int mode;
  };
  // Slot 3 has transparent pixels and opaque white; slot 12 is fully opaque.
  Bitmap opaque(16, 16);
  for (int at = 0; at < 256; ++at) {
    opaque.SetPixel(at % 16, at / 16, at % 3 == 0 ? colours::kWhite : Rgb(0x10, 0x20, 0x30));
  }
  state.ImageList1.ReplaceWithTransparentColor(12, opaque, colours::kOutside);
  desktop.watched = nullptr;  // the repaints of later rows come after earlier changes
  const Case cases[] = {{"with transparency, bottom-left", 3, 1},
                        {"with transparency, ask", 3, 4},
                        {"fully opaque, bottom-left", 12, 1},
                        {"fully opaque, top-left", 12, 0},
                        {"fully opaque, none", 12, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.TransparencyMode = c.mode;
    desktop.selectedSlot = c.from;
    CopyToClipboard(state, desktop);
    const std::optional<Picture> copied = desktop.clipboardIcon;
    desktop.selectedSlot = 7;
    desktop.calls.clear();
    PasteFromClipboard(state, desktop);
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"ClipboardHasBitmap", "ReadClipboardIcon",
                                                       "SelectedSlot", "RefreshSlotList"}));
    EXPECT_EQ(state.ImageList1.ImageAt(7), state.ImageList1.ImageAt(c.from));
    CopyToClipboard(state, desktop);
    ASSERT_TRUE(copied && desktop.clipboardIcon);
    EXPECT_EQ(desktop.clipboardIcon->Rgba()->colours, copied->Rgba()->colours);
    EXPECT_EQ(desktop.clipboardIcon->Rgba()->alpha, copied->Rgba()->alpha);
  }
  EXPECT_TRUE(desktop.questions.empty());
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
