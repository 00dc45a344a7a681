/*
 * Checks the bitmap's pixel store: its initial white, filling, access outside its bounds, and
 * resizing.
 */
#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "graphics/Colour.h"

namespace tavmiro {
namespace {

TEST(Bitmap, StartsWhite) {
  const Bitmap bitmap(3, 2);
  EXPECT_EQ(bitmap.Pixels(), std::vector<Colour>(6, colours::kWhite));
  EXPECT_EQ(Bitmap().Pixels().size(), 0u);
}

TEST(Bitmap, FillRectIsClippedToTheBitmap) {
  Bitmap bitmap(4, 3);
  bitmap.SetFillColour(Rgb(9, 8, 7));
  // Clipping leaves columns 0 and 1 of rows 1 and 2; right and bottom are exclusive.
  bitmap.FillRect({-5, 1, 2, 100});
  bitmap.FillRect({10, 0, 20, 3});  // wholly outside
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(bitmap.Pixel(x, y), x < 2 && y >= 1 ? Rgb(9, 8, 7) : colours::kWhite);
    }
  }
}

TEST(Bitmap, FillRectResolvesSystemColours) {
  Bitmap bitmap(1, 1);
  bitmap.SetFillColour(colours::kHighlight);
  bitmap.FillRect({0, 0, 1, 1});
  // The pixel holds the looked-up colour, not the system colour's own code.
  EXPECT_EQ(bitmap.Pixel(0, 0), SystemColour(13));
}

TEST(Bitmap, PixelOutsideIsTheOutsideValue) {
  Bitmap bitmap(16, 16);
  // Each side is tried at its first outside coordinate, then the corner past both.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {16, 0}, {0, 16}, {16, 16}}) {
    EXPECT_EQ(bitmap.Pixel(x, y), colours::kOutside);
    bitmap.SetPixel(x, y, colours::kBlack);  // ignored
  }
  EXPECT_EQ(bitmap.Pixels(), std::vector<Colour>(256, colours::kWhite));
}

TEST(Bitmap, SetSizeKeepsTheTopLeft) {
  Bitmap bitmap(3, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) bitmap.SetPixel(x, y, Rgb(x, y, 1));
  }
  // Narrower and taller at once: column 2 goes and row 3 is new and white. Rows shrink from 3
  // pixels to 2, so keeping the pixels in plain sequence would misplace them.
  bitmap.SetSize(2, 4);
  EXPECT_EQ(bitmap.Pixels(), (std::vector<Colour>{Rgb(0, 0, 1), Rgb(1, 0, 1),  //
                                                  Rgb(0, 1, 1), Rgb(1, 1, 1),  //
                                                  Rgb(0, 2, 1), Rgb(1, 2, 1),  //
                                                  colours::kWhite, colours::kWhite}));
}

}  // namespace
}  // namespace tavmiro
