/*
 * Checks the drawing operations on an icon canvas, the colours they store and the points of a
 * line. Most operations are rows of one table: a fixture builds a canvas, the operation edits it
 * in place and returns a rectangle, and the test compares both with what is expected. Pictures are
 * text rows in which a dot is a transparent pixel, and a row not given to Canvas16 is transparent
 * throughout. The other tests mostly loop over many inputs and check a property, such as lines
 * without gaps or turns that undo each other.
 */
#include "editing/Drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "iconset/ColourPacking.h"
#include "tests/editing/CanvasArt.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::Canvas16;
using test::CanvasOf;
using test::kUnstoredColour;

// Channels of 0x00 and 0xFF are their own stored form, so a drawn pixel can be compared with these
// constants directly.
constexpr Colour kRed = Rgb(0xFF, 0x00, 0x00);
constexpr Colour kGreen = Rgb(0x00, 0xFF, 0x00);
constexpr Colour kBlue = Rgb(0x00, 0x00, 0xFF);

// Something different in each corner, so that every flip, turn and shift shows.
IconCanvas Corners() {
  // Red reaches three cells across but two down, and the green, blue and yellow marks differ from
  // it in shape or colour, so a turn cannot pass for a flip or for a turn the other way.
  return Canvas16({{0, "rrr............g"},
                   {1, "r..............g"},
                   {14, "b..............."},
                   {15, "bb.............y"}});
}

// An anti-diagonal wall of black pixels that touch only at their corners.
IconCanvas DiagonalWall(char above, char below) {
  std::vector<std::string> rows(16, std::string(16, '.'));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Cells with x + y of 15 form the wall, from (15, 0) down to (0, 15). Smaller sums lie above
      // it and larger ones below. A fill that also spread diagonally would slip between two wall
      // cells; one that spreads to the four side neighbours stays on its own side.
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          x + y < 15 ? above : (x + y == 15 ? 'k' : below);
    }
  }
  return CanvasOf(rows);
}

// --- one table for every operation: the result, and the area reported as changed

struct OperationCase {
  const char* name;
  // A function rather than a canvas, so that the picture is built when the test runs. Where an
  // operation must change nothing, the same function also serves as the expected result.
  std::function<IconCanvas()> fixture;
  // Edits the canvas it is given and returns the area it says it changed. FlipHorizontally and its
  // like fit this signature and stand in the table without a lambda.
  std::function<Rect(IconCanvas&)> operation;
  std::function<IconCanvas()> expected;
};

void PrintTo(const OperationCase& row, std::ostream* out) {
  *out << row.name;
}

class OperationTest : public testing::TestWithParam<OperationCase> {};

TEST_P(OperationTest, GivesTheExpectedCanvasAndReportsWhatChanged) {
  // The untouched copy is needed after the operation, to work out which pixels really differ.
  const IconCanvas before = GetParam().fixture();
  IconCanvas canvas = before;
  const Rect changed = GetParam().operation(canvas);
  EXPECT_EQ(ArtOf(canvas), ArtOf(GetParam().expected()));
  // The text comparison above shows a mismatch as a picture; this one compares the canvases
  // themselves, colours included.
  EXPECT_EQ(canvas, GetParam().expected());
  // The reported area must be exactly the area of the pixels that differ, neither larger nor
  // smaller. A rectangle drawn over pixels that already have its colour therefore may not count
  // them, and an operation without effect must report what DifferingArea gives for two equal
  // canvases.
  const Rect differing = DifferingArea(before, canvas);
  EXPECT_EQ(changed.left, differing.left);
  EXPECT_EQ(changed.top, differing.top);
  EXPECT_EQ(changed.right, differing.right);
  EXPECT_EQ(changed.bottom, differing.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, OperationTest,
    testing::Values(
        OperationCase{"PencilPoint", Corners,
                      [](IconCanvas& c) {
                        return DrawPoint(c, {5, 6}, kBlue);
                      },
                      [] {
                        IconCanvas c = Corners();
                        c.Set({5, 6}, kBlue);
                        return c;
                      }},
        OperationCase{"PencilTransparent", Corners,
                      [](IconCanvas& c) {
                        return DrawPoint(c, {0, 0}, kTransparent);
                      },
                      [] {
                        IconCanvas c = Corners();
                        c.Set({0, 0}, kTransparent);
                        return c;
                      }},
        OperationCase{"PencilOutsideChangesNothing", Corners,
                      [](IconCanvas& c) {
                        // Columns run from 0 to 15, so x = 16 is the first one past the right
                        // edge.
                        return DrawPoint(c, {16, 3}, kBlue);
                      },
                      Corners},
        OperationCase{"PencilSameColourChangesNothing", Corners,
                      [](IconCanvas& c) {
                        // The pixel is red already, so the call must report no change although it
                        // painted inside the canvas.
                        return DrawPoint(c, {0, 0}, kRed);
                      },
                      Corners},
        OperationCase{"ShallowLine", [] { return Canvas16({}); },
                      [](IconCanvas& c) {
                        // Four columns share two rows, so the step down falls in the middle: x = 0
                        // and 1 stay on row 0, x = 2 and 3 go to row 1.
                        return DrawLine(c, {0, 0}, {3, 1}, kRed);
                      },
                      [] {
                        return Canvas16({{0, "rr.............."}, {1, "..rr............"}});
                      }},
        OperationCase{"LineThroughTheCanvasFromOutside", [] { return Canvas16({}); },
                      [](IconCanvas& c) {
                        return DrawLine(c, {-100, 3}, {100, 3}, kGreen);
                      },
                      [] {
                        return Canvas16({{3, "gggggggggggggggg"}});
                      }},
        OperationCase{"LineFromTheFarthestPoints", [] { return Canvas16({}); },
                      [](IconCanvas& c) {
                        // The ends lie 4294967295 columns apart where int has 32 bits, more than
                        // an int can hold, so a plain subtraction of the two would overflow.
                        return DrawLine(c, {INT_MIN, 0}, {INT_MAX, 0}, kGreen);
                      },
                      [] {
                        return Canvas16({{0, "gggggggggggggggg"}});
                      }},
        OperationCase{"Rectangle",
                      [] {
                        return Canvas16({{4, "...qqqq........."}});
                      },
                      [](IconCanvas& c) {
                        // The corners come bottom right first, so the operation has to put them in
                        // order: columns 2 to 6, rows 3 to 5. The outline replaces the old pixel
                        // at (6, 4) and leaves those at 3 to 5 inside it alone.
                        return DrawRectangleOutline(c, {6, 5}, {2, 3}, kBlue);
                      },
                      [] {
                        return Canvas16({{3, "..bbbbb........."},
                                         {4, "..bqqqb........."},
                                         {5, "..bbbbb........."}});
                      }},
        OperationCase{"RectangleReachingPastTheCanvas", [] { return Canvas16({}); },
                      [](IconCanvas& c) {
                        // The left side at x = -3 and the top at INT_MIN are off the canvas and
                        // must not be drawn along its edge instead. What remains is the right side
                        // at (2, 0) and the bottom side on row 1, columns 0 to 2.
                        return DrawRectangleOutline(c, {-3, INT_MIN}, {2, 1}, kBlue);
                      },
                      [] {
                        return Canvas16({{0, "..b............."}, {1, "bbb............."}});
                      }},
        OperationCase{"FillStopsAtADiagonalWall", [] { return DiagonalWall('.', '.'); },
                      [](IconCanvas& c) {
                        return FloodFill(c, {0, 0}, kRed);
                      },
                      [] { return DiagonalWall('r', '.'); }},
        OperationCase{"FillOfAColourStopsAtADiagonalWall", [] { return DiagonalWall('g', 'g'); },
                      [](IconCanvas& c) {
                        return FloodFill(c, {15, 15}, kTransparent);
                      },
                      [] { return DiagonalWall('g', '.'); }},
        OperationCase{
            "FillTakesTheSameColourOnly",
            [] {
              return Canvas16(
                  {{0, "ggq............."}, {1, "g.gg............"}, {2, "gggg............"}});
            },
            [](IconCanvas& c) {
              // The fill starts at the bottom right, runs along row 2, up column 0 and along row 0
              // to (1, 0). It goes round the transparent cell at (1, 1) and stops before the other
              // colour at (2, 0).
              return FloodFill(c, {3, 2}, kBlue);
            },
            [] {
              return Canvas16(
                  {{0, "bbq............."}, {1, "b.bb............"}, {2, "bbbb............"}});
            }},
        OperationCase{"FillWithTheStoredColourOfTheAreaChangesNothing",
                      [] {
                        return Canvas16({{0, "gggg............"}});
                      },
                      [](IconCanvas& c) {
                        // Paint is quantised before it is compared with the area: 0x03 and 0x05
                        // become 0x00 and 0xFC becomes 0xFF, which is the green already there.
                        // Comparing the raw paint would report a change.
                        return FloodFill(c, {0, 0}, Rgb(0x03, 0xFC, 0x05));
                      },
                      [] {
                        return Canvas16({{0, "gggg............"}});
                      }},
        OperationCase{"FlipHorizontally", Corners, FlipHorizontally,
                      [] {
                        return Canvas16({{0, "g............rrr"},
                                         {1, "g..............r"},
                                         {14, "...............b"},
                                         {15, "y.............bb"}});
                      }},
        OperationCase{"FlipVertically", Corners, FlipVertically,
                      [] {
                        return Canvas16({{0, "bb.............y"},
                                         {1, "b..............."},
                                         {14, "r..............g"},
                                         {15, "rrr............g"}});
                      }},
        OperationCase{"RotateClockwise", Corners, RotateClockwise,
                      [] {
                        // A clockwise turn takes (x, y) to (15 - y, x). The red cell at (2, 0)
                        // goes to (15, 2), and the green one at (15, 1) to (14, 15).
                        return Canvas16({{0, "bb............rr"},
                                         {1, "b..............r"},
                                         {2, "...............r"},
                                         {15, "y.............gg"}});
                      }},
        OperationCase{"RotateCounterclockwise", Corners, RotateCounterclockwise,
                      [] {
                        // A counterclockwise turn takes (x, y) to (y, 15 - x), so the red cell at
                        // (2, 0) goes to (0, 13).
                        return Canvas16({{0, "gg.............y"},
                                         {13, "r..............."},
                                         {14, "r..............b"},
                                         {15, "rr............bb"}});
                      }},
        OperationCase{"RotateLeavesANonSquareCanvas",
                      [] {
                        // A turned 4 x 2 picture would need a 2 x 4 canvas, so the turn leaves it
                        // as it is and reports no change.
                        return CanvasOf({"rg..", "...b"});
                      },
                      RotateClockwise,
                      [] {
                        return CanvasOf({"rg..", "...b"});
                      }},
        OperationCase{"ShiftRight", Corners, [](IconCanvas& c) { return Shift(c, 1, 0); },
                      [] {
                        // Pixels pushed over an edge are lost and do not come back on the other
                        // side: the green column at x = 15 is gone, and column 0 is left
                        // transparent.
                        return Canvas16({{0, ".rrr............"},
                                         {1, ".r.............."},
                                         {14, ".b.............."},
                                         {15, ".bb............."}});
                      }},
        OperationCase{"ShiftLeft", Corners, [](IconCanvas& c) { return Shift(c, -1, 0); },
                      [] {
                        // Row 14 held a single pixel at x = 0, which falls off, so that row is
                        // missing from the expected picture.
                        return Canvas16({{0, "rr............g."},
                                         {1, "..............g."},
                                         {15, "b.............y."}});
                      }},
        OperationCase{"ShiftDown", Corners, [](IconCanvas& c) { return Shift(c, 0, 1); },
                      [] {
                        return Canvas16({{1, "rrr............g"},
                                         {2, "r..............g"},
                                         {15, "b..............."}});
                      }},
        OperationCase{"ShiftUp", Corners, [](IconCanvas& c) { return Shift(c, 0, -1); },
                      [] {
                        return Canvas16({{0, "r..............g"},
                                         {13, "b..............."},
                                         {14, "bb.............y"}});
                      }},
        OperationCase{"ShiftFartherThanTheCanvas", Corners,
                      [](IconCanvas& c) { return Shift(c, INT_MAX, INT_MIN); },
                      [] { return Canvas16({}); }},
        OperationCase{"Clear", Corners, ClearCanvas, [] { return Canvas16({}); }}));

// --- properties over many inputs

TEST(DrawingTest, TurnsAndFlipsUndoThemselves) {
  // The picture has no symmetry, so a cycle that ends in a flipped or turned canvas cannot look
  // like the start.
  const IconCanvas start = Canvas16({{0, "rrq..........gg."},
                                     {3, "....yyyy..k....."},
                                     {9, ".b.....w.....q.."},
                                     {15, "k..............b"}});
  const std::pair<const char*, std::function<void(IconCanvas&)>> cycles[] = {
      {"four turns clockwise",
       [](IconCanvas& c) {
         for (int i = 0; i < 4; ++i) RotateClockwise(c);
       }},
      {"four turns counterclockwise",
       [](IconCanvas& c) {
         for (int i = 0; i < 4; ++i) RotateCounterclockwise(c);
       }},
      {"a turn each way",
       [](IconCanvas& c) {
         RotateClockwise(c);
         RotateCounterclockwise(c);
       }},
      {"two horizontal flips",
       [](IconCanvas& c) {
         FlipHorizontally(c);
         FlipHorizontally(c);
       }},
      {"two vertical flips",
       [](IconCanvas& c) {
         FlipVertically(c);
         FlipVertically(c);
       }},
      {"two turns and both flips",
       [](IconCanvas& c) {
         // Two clockwise turns take (x, y) to (15 - x, 15 - y), which is what both flips do
         // together. This ties the turns to the flips, while the other cycles check each kind
         // against itself.
         RotateClockwise(c);
         RotateClockwise(c);
         FlipHorizontally(c);
         FlipVertically(c);
       }},
  };
  for (const auto& [name, cycle] : cycles) {
    IconCanvas canvas = start;
    cycle(canvas);
    EXPECT_EQ(ArtOf(canvas), ArtOf(start)) << name;
    EXPECT_EQ(canvas, start) << name;
  }
}

// A line leaves no gap: it holds as many pixels as its longer side and they hang together.
TEST(DrawingTest, LinesHaveNoGaps) {
  // Every ordered pair of these points is drawn, so each line runs in both directions, and a point
  // paired with itself gives a line of one pixel.
  const PixelPoint ends[] = {{0, 0}, {15, 15}, {15, 0}, {0, 15}, {3, 11}, {12, 2},
                             {7, 7}, {1, 14},  {14, 5}, {0, 9},  {9, 0}};
  for (const PixelPoint from : ends) {
    for (const PixelPoint to : ends) {
      IconCanvas canvas(16, 16);
      DrawLine(canvas, from, to, kRed);
      std::set<std::pair<int, int>> drawn;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          if (canvas.At({x, y}) == kRed) drawn.insert({x, y});
        }
      }
      // A line takes one pixel per step along its longer side, plus the first. From (0, 9) to (14,
      // 5) the sides are 14 and 4, so 15 pixels are expected.
      const auto span =
          static_cast<std::size_t>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) + 1);
      SCOPED_TRACE(testing::Message()
                   << "(" << from.x << "," << from.y << ") to (" << to.x << "," << to.y << ")");
      EXPECT_EQ(drawn.size(), span);
      EXPECT_TRUE(drawn.contains({from.x, from.y}));
      EXPECT_TRUE(drawn.contains({to.x, to.y}));
      // Walk from one end through neighbouring pixels (eight directions).
      std::set<std::pair<int, int>> reached{{from.x, from.y}};
      std::vector<std::pair<int, int>> pending{{from.x, from.y}};
      while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const std::pair<int, int> next{x + dx, y + dy};
            // The insert succeeds the first time a pixel is met, so none is queued twice and the
            // walk ends. The step with dx and dy both 0 needs no test of its own, as that pixel is
            // already in the set.
            if (drawn.contains(next) && reached.insert(next).second) pending.push_back(next);
          }
        }
      }
      // The right number of pixels could still lie in separate pieces; then the walk would not
      // reach some of them.
      EXPECT_EQ(reached, drawn);
    }
  }
}

// --- colours

// The payload keeps 5 bits of each channel; its reader widens them by repeating the top bits.
std::uint8_t ExpectedStoredChannel(int value) {
  // Masking drops the low 3 bits, and the top 3 bits take their place: 0x80 gives 0x80 | 0x04 =
  // 0x84, and 0x0F gives 0x08. Both 0x00 and 0xFF stay as they are.
  return static_cast<std::uint8_t>((value & 0xF8) | (value >> 5));
}

TEST(DrawingTest, EveryChannelValueIsQuantisedAsTheFileGivesItBack) {
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<std::uint8_t>(value);
    const std::uint8_t stored = ExpectedStoredChannel(value);
    // One channel is varied at a time with the others at 0, so channels that were swapped or mixed
    // would show.
    EXPECT_EQ(QuantisedPaint(Rgb(v, 0, 0)), Rgb(stored, 0, 0)) << value;
    EXPECT_EQ(QuantisedPaint(Rgb(0, v, 0)), Rgb(0, stored, 0)) << value;
    EXPECT_EQ(QuantisedPaint(Rgb(0, 0, v)), Rgb(0, 0, stored)) << value;
    // A stored colour stays as it is.
    EXPECT_EQ(QuantisedPaint(Rgb(stored, stored, stored)), Rgb(stored, stored, stored)) << value;
  }
  // Transparent is not a colour to be rounded and has to come through unchanged, or erasing would
  // paint.
  EXPECT_EQ(QuantisedPaint(kTransparent), kTransparent);
  EXPECT_EQ(QuantisedPaint(colours::kButtonFace), QuantisedPaint(SystemColour(15)));
}

// What the payload makes of a colour is StoredColour (tested with the payload): drawing stores the
// same.
TEST(DrawingTest, QuantisedColoursAreTheColoursASavedSetHolds) {
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<std::uint8_t>(value);
    // The product wraps at 256, so the three channels move differently: a value of 100 gives 100,
    // 155 and 188.
    const Colour colour =
        Rgb(v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7));
    EXPECT_EQ(QuantisedPaint(colour), StoredColour(colour)) << value;
  }
}

TEST(DrawingTest, DrawingStoresTheQuantisedColourAndLeavesOtherPixelsAlone) {
  // These pixels are deliberately not in stored form. Drawing elsewhere must not quantise them
  // along the way.
  IconCanvas canvas = Canvas16({{0, "qqqqqqqqqqqqqqqq"}});
  DrawLine(canvas, {0, 1}, {15, 1}, kUnstoredColour);
  // The line on row 1 keeps the fill out of the rows above it. The paint's channels 0x81, 0x82 and
  // 0x83 share their top 5 bits, so each is stored as 0x84.
  FloodFill(canvas, {0, 5}, Rgb(0x81, 0x82, 0x83));
  DrawRectangleOutline(canvas, {2, 2}, {4, 4}, Rgb(0x0F, 0x0F, 0x0F));
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(canvas.At({x, 0}), kUnstoredColour) << x;
    EXPECT_EQ(canvas.At({x, 1}), Rgb(0x10, 0x31, 0x52)) << x;
    EXPECT_EQ(canvas.At({x, 15}), Rgb(0x84, 0x84, 0x84)) << x;
  }
  EXPECT_EQ(canvas.At({3, 2}), Rgb(0x08, 0x08, 0x08));
}

TEST(DrawingTest, PickGivesThePixelOrTransparent) {
  const IconCanvas canvas = Canvas16({{2, "..q..b.........."}});
  // The pixel comes back exactly as the canvas holds it, without being quantised.
  EXPECT_EQ(PickColour(canvas, {2, 2}), kUnstoredColour);
  EXPECT_EQ(PickColour(canvas, {5, 2}), kBlue);
  EXPECT_EQ(PickColour(canvas, {0, 0}), kTransparent);
  EXPECT_EQ(PickColour(canvas, {-1, 2}), kTransparent);
  EXPECT_EQ(PickColour(canvas, {16, 2}), kTransparent);
}

TEST(DrawingTest, UsedColoursInReadingOrderUpToTheLimit) {
  const IconCanvas canvas =
      Canvas16({{0, "..g.r..g........"}, {1, "kq.............."}, {9, "bbbbbbbbbbbbbbbw"}});
  // Colours are listed by first appearance, row by row from the left, so the second green adds
  // nothing and transparent pixels are not listed. A limit cuts the end of this list off.
  EXPECT_EQ(UsedColours(canvas, 100),
            (std::vector<Colour>{kGreen, kRed, colours::kBlack, kUnstoredColour, kBlue,
                                 colours::kWhite}));
  EXPECT_EQ(UsedColours(canvas, 3), (std::vector<Colour>{kGreen, kRed, colours::kBlack}));
  EXPECT_TRUE(UsedColours(Canvas16({}), 100).empty());
}

TEST(DrawingTest, BasicColoursAreTheSixteenAsStored) {
  const auto& basic = BasicColours();
  EXPECT_EQ(basic[0], colours::kBlack);
  EXPECT_EQ(basic[1], Rgb(0x84, 0x00, 0x00));  // maroon's 0x80 comes back as 0x84
  EXPECT_EQ(basic[8], Rgb(0xC6, 0xC6, 0xC6));  // silver
  EXPECT_EQ(basic[9], kRed);
  EXPECT_EQ(basic[15], colours::kWhite);
  // Quantising maps several values to one, so the set makes sure that no two basic colours have
  // become the same.
  const std::set<Colour> distinct(basic.begin(), basic.end());
  EXPECT_EQ(distinct.size(), 16u);
  for (const Colour colour : basic) EXPECT_EQ(QuantisedPaint(colour), colour);
}

}  // namespace
}  // namespace tavmiro

namespace tavmiro {
namespace {

// Mirror drawing draws a line between mirrored ends: that must be the mirror image of the line.
TEST(LinePointsTest, LineBetweenMirroredEndsIsTheMirrorImage) {
  const PointMirror mirrors[] = {{5, 5, true, false}, {5, 5, false, true}, {5, 5, true, true}};
  // Each number stands for a cell of the 5 x 5 area: 7 is (2, 1). The two loops cover all 625
  // ordered pairs of ends.
  for (int from = 0; from < 25; ++from) {
    for (int to = 0; to < 25; ++to) {
      const PixelPoint a{from % 5, from / 5};
      const PixelPoint b{to % 5, to / 5};
      for (const PointMirror& mirror : mirrors) {
        std::vector<PixelPoint> expected;
        // The points must match in order as well as in place. The hard case is a tie: (0, 0) to
        // (2, 1) passes halfway between two rows at x = 1. Always rounding down would give (1, 0)
        // here, whose mirror image is (1, 4), but (1, 3) for the line between the mirrored ends.
        for (const PixelPoint point : LinePoints(a, b)) expected.push_back(mirror(point));
        EXPECT_EQ(LinePoints(mirror(a), mirror(b)), expected);
      }
    }
  }
}

}  // namespace
}  // namespace tavmiro
