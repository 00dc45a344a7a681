/*
 * Checks the bitmap writer byte for byte against files assembled by the test builder. Each case
 * packs its pixels once; the writer receives them row by row through a callback, the builder as
 * one block, and the two results must be equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "BmpBuilder.h"
#include "graphics/BmpWriter.h"

namespace tavmiro {
namespace {

struct WriterCase {
  const char* name;
  int width;
  int height;
  int bitsPerPixel;
  std::vector<Colour> colourTable;
};

void PrintTo(const WriterCase& c, std::ostream* out) {
  *out << c.name;
}

class BmpWriterTest : public ::testing::TestWithParam<WriterCase> {};

// Pixel (x, y) of every case: a palette index or a plain colour.
std::uint32_t Value(const WriterCase& c, int x, int y) {
  // The table must not be empty at these depths, because its size is the divisor. With 5 colours
  // pixel (2, 1) gets index 5 % 5 = 0.
  if (c.bitsPerPixel <= 8) return static_cast<std::uint32_t>(x + 3 * y) % c.colourTable.size();
  return bmptest::PixelValue(
      Rgb(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(y), 7));
}

TEST_P(BmpWriterTest, WritesTheFileTheBuilderBuilds) {
  const WriterCase& c = GetParam();
  const std::vector<std::uint8_t> rows = bmptest::PackRows(
      c.width, c.height, c.bitsPerPixel, [&](int x, int y) { return Value(c, x, y); });
  const std::size_t rowBytes = rows.size() / static_cast<std::size_t>(c.height);
  const std::vector<std::uint8_t> written = WriteBitmapFile(
      c.width, c.height, c.bitsPerPixel, c.colourTable, [&](int y, std::span<std::uint8_t> row) {
        ASSERT_EQ(row.size(), rowBytes);
        // The writer asks for rows by their place from the top, while the packed rows start at the
        // bottom: with height 3, y = 0 copies stored row 2.
        const auto stored = static_cast<std::size_t>(c.height - 1 - y);
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stored * rowBytes), rowBytes,
                    row.begin());
      });

  bmptest::BmpFile expected;
  expected.width = c.width;
  expected.height = c.height;
  expected.bitsPerPixel = static_cast<std::uint16_t>(c.bitsPerPixel);
  expected.coloursUsed = static_cast<std::uint32_t>(c.colourTable.size());
  expected.palette = c.colourTable;
  expected.pixels = rows;
  expected.pixelsPerMetre = 0;
  EXPECT_EQ(written, bmptest::Build(bmptest::AsWritten(expected)));
}

// No name generator is given, so GoogleTest numbers the cases; the names may contain spaces
// because they are only printed.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpWriterTest,
    ::testing::Values(
        WriterCase{"1 bit, 2 colours, 9 x 3", 9, 3, 1, {colours::kBlack, colours::kWhite}},
        WriterCase{"8 bits, 5 colours, 3 x 2",
                   3,
                   2,
                   8,
                   {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12), Rgb(13, 14, 15)}},
        WriterCase{"24 bits, 5 x 4", 5, 4, 24, {}}));

}  // namespace
}  // namespace tavmiro
