/*
 * Runs ChooseZoom over a table of canvas and room sizes and compares the three fields of its
 * result with worked-out answers. Each row is a ZoomCase that gtest hands to the one parameterised
 * test body, and the row's name becomes part of the test's name. The expected numbers follow from
 * a canvas taking one pixel more than its cells, so several rows sit exactly on a limit or one
 * pixel beside it.
 */
#include "editing/CanvasZoom.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tavmiro {
namespace {

struct ZoomCase {
  const char* name;
  int width;
  int height;
  int roomWidth;
  int roomHeight;
  // Written in the rows as zoom, smallestZoom, scrolls. For 32 x 16 cells in 500 x 500, zoom 15
  // takes 481 pixels and 16 would take 513, so 15 is expected.
  ZoomChoice expected;
};

void PrintTo(const ZoomCase& row, std::ostream* out) {
  *out << row.name;
}

class CanvasZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(CanvasZoomTest, OpensAtTheLargestZoomThatFits) {
  const ZoomCase& row = GetParam();
  const ZoomChoice choice = ChooseZoom(row.width, row.height, row.roomWidth, row.roomHeight);
  EXPECT_EQ(choice.zoom, row.expected.zoom);
  EXPECT_EQ(choice.smallestZoom, row.expected.smallestZoom);
  EXPECT_EQ(choice.scrolls, row.expected.scrolls);
  // A scrolling canvas is larger than its room at the chosen zoom, so its extents cannot be held
  // to the room.
  if (!choice.scrolls) {
    EXPECT_LE(CanvasExtent(row.width, choice.zoom), row.roomWidth);
    EXPECT_LE(CanvasExtent(row.height, choice.zoom), row.roomHeight);
  }
}

// 16 cells at zoom z take 16 z + 1 screen pixels: 321 at 20, 129 at 8.
INSTANTIATE_TEST_SUITE_P(
    Rooms, CanvasZoomTest,
    ::testing::Values(ZoomCase{"DefaultWhenItFitsExactly", 16, 16, 321, 321, {20, 8, false}},
                      ZoomCase{"NeverAboveTheDefault", 16, 16, 4000, 3000, {20, 8, false}},
                      ZoomCase{"OnePixelShortOfTheDefault", 16, 16, 320, 800, {19, 8, false}},
                      // 1280 x 1024 at scale 2 leaves about 280 x 330 beside the tools.
                      ZoomCase{"NarrowRoom", 16, 16, 280, 330, {17, 8, false}},
                      ZoomCase{"LowRoom", 16, 16, 900, 200, {12, 8, false}},
                      ZoomCase{"SmallestFittingZoom", 16, 16, 129, 129, {8, 8, false}},
                      ZoomCase{"BelowTheSmallestScrolls", 16, 16, 128, 400, {8, 7, true}},
                      ZoomCase{"WideIcon", 32, 16, 500, 500, {15, 8, false}},
                      ZoomCase{"LargeIconScrollsAtTheSmallest", 256, 256, 900, 600, {8, 2, true}},
                      ZoomCase{"TallThinIcon", 1, 256, 900, 600, {8, 2, true}},
                      ZoomCase{"NotEvenOneScreenPixelACell", 256, 256, 100, 100, {8, 1, true}},
                      ZoomCase{"NoRoomAtAll", 16, 16, 0, -5, {8, 1, true}},
                      ZoomCase{"EmptyCanvas", 0, 0, 300, 300, {20, 8, false}}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavmiro
