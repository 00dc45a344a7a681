/*
 * Checks the icon canvas and the conversions around it, from an image list slot or a masked bitmap
 * to an IconCanvas and back. Drawings are written as text art, which Canvas16 turns into a canvas
 * and ArtOf turns back into rows ended by newlines. A canvas marks a see-through pixel with the
 * value kTransparent, while slots and bitmaps keep a separate mask, so many checks are about that
 * translation. The tests share no state.
 */
#include "editing/IconCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "tests/editing/CanvasArt.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::Canvas16;
using test::CanvasOf;
using test::kUnstoredColour;

TEST(IconCanvasTest, NewCanvasIsTransparentAndIgnoresPointsOutside) {
  IconCanvas canvas(3, 2);
  EXPECT_EQ(ArtOf(canvas), "...\n...\n");
  for (const PixelPoint outside : {PixelPoint{-1, 0}, PixelPoint{3, 0}, PixelPoint{0, 2}}) {
    // Row by row, (3, 0) would share index 3 with the real pixel (0, 1), so the whole art is
    // compared again after the loop.
    canvas.Set(outside, colours::kBlack);
    EXPECT_EQ(canvas.At(outside), kTransparent);
  }
  EXPECT_EQ(ArtOf(canvas), "...\n...\n");
  // A negative side gives a canvas without pixels.
  EXPECT_EQ(IconCanvas(-4, 5).Pixels().size(), 0u);
}

// A slot becomes a canvas and goes back through ReplaceImage unchanged, colours exact.
TEST(IconCanvasTest, SlotRoundTripKeepsEveryPixelAndTheMask) {
  const IconCanvas drawn = Canvas16({{0, "q.k.w..........."}, {7, "rgby............"}});
  TImageList set;
  set.AddImage({std::vector<Colour>(256, colours::kWhite), std::vector<std::uint8_t>(256, 0)});
  set.AddImage({std::vector<Colour>(256, colours::kWhite), std::vector<std::uint8_t>(256, 0)});
  const MaskedBitmap bitmaps = BitmapsFromCanvas(drawn);
  // White in the mask means transparent and black means opaque. The image is black at both (1, 0)
  // and (2, 0), so only the mask tells the see-through pixel from the opaque black one.
  EXPECT_EQ(bitmaps.image.Pixel(1, 0), colours::kBlack);
  EXPECT_EQ(bitmaps.mask.Pixel(1, 0), colours::kWhite);
  EXPECT_EQ(bitmaps.image.Pixel(0, 0), kUnstoredColour);
  EXPECT_EQ(bitmaps.mask.Pixel(0, 0), colours::kBlack);
  EXPECT_EQ(bitmaps.image.Pixel(2, 0), colours::kBlack);  // opaque black
  EXPECT_EQ(bitmaps.mask.Pixel(2, 0), colours::kBlack);
  set.ReplaceImage(1, bitmaps.image, bitmaps.mask);
  // The set keeps its mask as one byte per pixel, 1 for transparent and 0 for opaque.
  EXPECT_EQ(set.ImageAt(1).mask[1], 1);
  EXPECT_EQ(set.ImageAt(1).mask[2], 0);
  EXPECT_EQ(CanvasFromSlot(set, 1), drawn);
  // The other slot is untouched.
  std::string white;
  for (int y = 0; y < 16; ++y) white += "wwwwwwwwwwwwwwww\n";
  EXPECT_EQ(ArtOf(CanvasFromSlot(set, 0)), white);
}

TEST(IconCanvasTest, SlotOutsideTheSetIsRefused) {
  TImageList set;
  set.AddImage({std::vector<Colour>(256, colours::kWhite), std::vector<std::uint8_t>(256, 0)});
  EXPECT_THROW(CanvasFromSlot(set, 1), EInvalidOperation);
  EXPECT_THROW(CanvasFromSlot(set, -1), EInvalidOperation);
}

TEST(IconCanvasTest, EditableSlotsHoldAnImageOfAtMost256By256) {
  const struct {
    int width;
    int height;
    int images;
    int slot;
    bool editable;
  } rows[] = {
      {16, 16, 3, 0, true},   {16, 16, 3, 2, true},   {16, 16, 3, 3, false},
      {16, 16, 3, -1, false}, {256, 256, 1, 0, true}, {257, 16, 1, 0, false},
      {16, 257, 1, 0, false}, {1, 1, 1, 0, true},     {16, 16, 0, 0, false},
  };
  for (const auto& row : rows) {
    TImageList set;
    // Set before the images are added, since each one holds width times height pixels.
    set.SetSize(row.width, row.height);
    const auto pixels = static_cast<std::size_t>(row.width) * static_cast<std::size_t>(row.height);
    for (int i = 0; i < row.images; ++i) {
      set.AddImage({std::vector<Colour>(pixels, 0), std::vector<std::uint8_t>(pixels, 0)});
    }
    EXPECT_EQ(CanEditSlot(set, row.slot), row.editable)
        << row.width << "x" << row.height << " slot " << row.slot << " of " << row.images;
  }
}

TEST(IconCanvasTest, CanvasOfAnotherImageSize) {
  TImageList set;
  set.SetSize(3, 2);
  // Entries run row by row: the mask hides indices 1 and 5, which are (1, 0) and (2, 1).
  set.AddImage({{kUnstoredColour, 1, 2, 3, 4, 5}, {0, 1, 0, 0, 0, 1}});
  const IconCanvas canvas = CanvasFromSlot(set, 0);
  EXPECT_EQ(canvas.Width(), 3);
  EXPECT_EQ(canvas.Height(), 2);
  EXPECT_EQ(canvas.Pixels(),
            (std::vector<Colour>{kUnstoredColour, kTransparent, 2, 3, 4, kTransparent}));
}

TEST(IconCanvasTest, DifferingAreaBoundsEveryChange) {
  const IconCanvas a = Canvas16({});
  EXPECT_TRUE(IsEmpty(DifferingArea(a, a)));
  IconCanvas b = a;
  b.Set({3, 9}, colours::kBlack);
  b.Set({7, 2}, colours::kWhite);
  // Right and bottom are exclusive: the changes at x 3 and 7 give 3 to 8, those at y 2 and 9 give
  // 2 to 10.
  const Rect area = DifferingArea(a, b);
  EXPECT_EQ(area.left, 3);
  EXPECT_EQ(area.top, 2);
  EXPECT_EQ(area.right, 8);
  EXPECT_EQ(area.bottom, 10);
  // For canvases of different sizes the area reaches the larger side each way: 20 from the second,
  // 16 from the first.
  const Rect resized = DifferingArea(a, IconCanvas(20, 4));
  EXPECT_EQ(resized.right, 20);
  EXPECT_EQ(resized.bottom, 16);
}

TEST(IconCanvasTest, UnionOfRectangles) {
  const Rect joined = Union({1, 2, 3, 4}, {5, 0, 6, 3});
  EXPECT_EQ(joined.left, 1);
  EXPECT_EQ(joined.top, 0);
  EXPECT_EQ(joined.right, 6);
  EXPECT_EQ(joined.bottom, 4);
  // An empty rectangle adds nothing; taking the smaller left edge would give 0 here, not 5.
  const Rect kept = Union({}, {5, 0, 6, 3});
  EXPECT_EQ(kept.left, 5);
  EXPECT_EQ(Union({5, 0, 6, 3}, {}).right, 6);
}

// A pasted picture comes in with its mask, its colours as the file keeps them, cut to the side.
TEST(IconCanvasTest, CanvasFromBitmapsTakesTheMaskAndStoredColours) {
  MaskedBitmap bitmaps{Bitmap(3, 2), Bitmap(3, 2)};  // both white
  // A new bitmap is white, which in a mask means transparent, so the mask is blackened first to
  // make the picture opaque.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) bitmaps.mask.SetPixel(x, y, colours::kBlack);
  }
  bitmaps.image.SetPixel(0, 0, Rgb(0x12, 0x34, 0x56));
  bitmaps.image.SetPixel(1, 0, Rgb(0xFF, 0x00, 0x00));
  bitmaps.mask.SetPixel(1, 0, colours::kWhite);
  const IconCanvas canvas = CanvasFromBitmaps(bitmaps, 256);
  ASSERT_EQ(canvas.Width(), 3);
  // The result matches keeping the top five bits of a channel and refilling the low ones from the
  // top: 0x34 becomes 6, then 48 + 1 = 0x31.
  EXPECT_EQ(canvas.At({0, 0}), Rgb(0x10, 0x31, 0x52));
  EXPECT_EQ(canvas.At({1, 0}), kTransparent);
  EXPECT_EQ(canvas.At({2, 1}), colours::kWhite);
  // Width 3 is cut to 2 from the top left, not scaled, so (0, 0) keeps its colour.
  const IconCanvas cut = CanvasFromBitmaps(bitmaps, 2);
  EXPECT_EQ(cut.Width(), 2);
  EXPECT_EQ(cut.Height(), 2);
  EXPECT_EQ(cut.At({0, 0}), Rgb(0x10, 0x31, 0x52));
}

}  // namespace
}  // namespace tavmiro
