/*
 * Checks the two-shade board in two ways: the colour function is tested point by point from a
 * table, and the fill is then compared pixel by pixel with that same function. The second test
 * therefore relies on the first for what is right.
 */
#include "desktop/Checkerboard.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <ostream>

namespace tavmiro {
namespace {

constexpr QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
constexpr QRgb kGrey = qRgb(0xCC, 0xCC, 0xCC);

struct SquareCase {
  const char* name;
  int x;
  int y;
  int side;
  QRgb colour;
};

void PrintTo(const SquareCase& row, std::ostream* out) {
  *out << row.name;
}

class CheckerboardTest : public ::testing::TestWithParam<SquareCase> {};

TEST_P(CheckerboardTest, WhiteAndOneGreyInSquares) {
  const SquareCase& row = GetParam();
  EXPECT_EQ(CheckerboardColour(row.x, row.y, row.side), row.colour);
}

// With side 4, x = -1 lies in square -1, which is odd and so grey; a division that rounds towards
// zero would put it in square 0 and give white. Side 0 counts as 1, so x = 1 is already in the
// second square.
INSTANTIATE_TEST_SUITE_P(Points, CheckerboardTest,
                         ::testing::Values(SquareCase{"OriginIsWhite", 0, 0, 4, kWhite},
                                           SquareCase{"LastPixelOfTheFirstSquare", 3, 3, 4, kWhite},
                                           SquareCase{"NextSquareAlongIsGrey", 4, 0, 4, kGrey},
                                           SquareCase{"NextSquareDownIsGrey", 0, 4, 4, kGrey},
                                           SquareCase{"DiagonalSquareIsWhite", 4, 4, 4, kWhite},
                                           SquareCase{"LeftOfTheOriginIsGrey", -1, 0, 4, kGrey},
                                           SquareCase{"SidesBelowOneCountAsOne", 1, 0, 0, kGrey}),
                         [](const ::testing::TestParamInfo<SquareCase>& info) {
                           // The name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores.
                           return info.param.name;
                         });

// A painted area shows exactly the colours the board has at its pixels.
TEST(CheckerboardPaintTest, FillingAnAreaOnTheGridPaintsTheBoard) {
  QImage image(20, 12, QImage::Format_RGB32);
  // Red is neither of the board's shades, so the columns left of x = 4 show whether the fill stays
  // inside its rectangle.
  image.fill(Qt::red);
  QPainter painter(&image);
  FillCheckerboard(painter, QRect(4, 0, 16, 12), 4);
  painter.end();
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      const QRgb expected = x < 4 ? qRgb(0xFF, 0x00, 0x00) : CheckerboardColour(x, y, 4);
      ASSERT_EQ(image.pixel(x, y), expected) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace tavmiro
