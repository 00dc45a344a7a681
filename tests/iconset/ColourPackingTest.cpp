/*
 * Checks a table of colours against their 15-bit packed form, the colour widened back from it, and
 * the direct rounding that must agree with packing followed by unpacking.
 */
#include "iconset/ColourPacking.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tavmiro {
namespace {

struct PackingCase {
  const char* name;
  Colour colour;
  std::uint16_t packed;
  Colour stored;
};

void PrintTo(const PackingCase& row, std::ostream* out) {
  *out << row.name;
}

class ColourPackingTest : public ::testing::TestWithParam<PackingCase> {};

TEST_P(ColourPackingTest, PacksFiveBitsPerChannelAndWidensThemBack) {
  const PackingCase& row = GetParam();
  EXPECT_EQ(PackPixel(row.colour), row.packed);
  EXPECT_EQ(UnpackPixel(row.packed), row.stored);
  EXPECT_EQ(StoredColour(row.colour), row.stored);
  // Rounding must settle after one pass: 0x84 gives 0x84 again, so a stored colour does not drift.
  EXPECT_EQ(StoredColour(row.stored), row.stored);
}

// For 0x12, 0x34, 0x56, dropping three bits leaves 2, 6 and 10, packed as 0x0800 + 0x00C0 + 0x000A
// = 0x08CA. Widening 6 gives 48 plus its top bits, 1, hence 0x31.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourPackingTest,
    ::testing::Values(
        PackingCase{"Black", Rgb(0x00, 0x00, 0x00), 0x0000, Rgb(0x00, 0x00, 0x00)},
        PackingCase{"White", Rgb(0xFF, 0xFF, 0xFF), 0x7FFF, Rgb(0xFF, 0xFF, 0xFF)},
        PackingCase{"RedInTheHighBits", Rgb(0xFF, 0x00, 0x00), 0x7C00, Rgb(0xFF, 0x00, 0x00)},
        PackingCase{"BlueInTheLowBits", Rgb(0x00, 0x00, 0xFF), 0x001F, Rgb(0x00, 0x00, 0xFF)},
        PackingCase{"LowThreeBitsDropped", Rgb(0x07, 0x07, 0x07), 0x0000, Rgb(0x00, 0x00, 0x00)},
        PackingCase{"AColourTheFileCannotKeep", Rgb(0x12, 0x34, 0x56), 0x08CA,
                    Rgb(0x10, 0x31, 0x52)},
        PackingCase{"TopBitsRepeatedBelow", Rgb(0x81, 0x7F, 0x07), 0x41E0, Rgb(0x84, 0x7B, 0x00)}),
    [](const ::testing::TestParamInfo<PackingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavmiro
