/*
 * Checks palette reading and writing in two text forms: GIMP palettes with decimal channels, and
 * plain lists of six hex digits a line. Two tables feed ReadPalette directly, one with texts and
 * the colours they give, the other with texts that must raise an error naming a line. The
 * remaining tests go through real files in a temporary folder or compare the written text exactly.
 * Expected colours are in stored form, five bits a channel, so they often differ from the numbers
 * in the text.
 */
#include "storage/PaletteFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "tests/storage/StorageTestSupport.h"

namespace tavmiro {
namespace {

struct PaletteCase {
  const char* name;
  std::string text;
  std::vector<Colour> colours;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of a dump
// of its bytes.
void PrintTo(const PaletteCase& row, std::ostream* out) {
  *out << row.name;
}

class PaletteReadTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteReadTest, GivesTheColoursAsStored) {
  const PaletteCase& row = GetParam();
  EXPECT_EQ(ReadPalette(row.text), row.colours);
}

// Storing drops a channel's low three bits and refills them from its top ones: 0x34 is 52, 52 / 8
// gives 6, and 6 * 8 + 6 / 4 gives 49, or 0x31. Merging compares the results, so 16 32 48 and 17
// 33 49 become one entry, kept at its first position.
INSTANTIATE_TEST_SUITE_P(
    Palettes, PaletteReadTest,
    ::testing::Values(PaletteCase{"GimpWithNameColumnsCommentsAndNames",
                                  "GIMP Palette\nName: Sunset\nColumns: 4\n#\n# warm colours\n"
                                  "255   0   0\tRed\n  0 255   0 Green leaf\n\n  0   0 255\n",
                                  {Rgb(0xFF, 0, 0), Rgb(0, 0xFF, 0), Rgb(0, 0, 0xFF)}},
                      PaletteCase{"GimpWithCrLfAndAByteOrderMark",
                                  "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n255 255 255\r\n",
                                  {Rgb(0xFF, 0xFF, 0xFF)}},
                      PaletteCase{"ColourListWithAndWithoutHash",
                                  "ff0000\n#00FF00\n\n0000ff",
                                  {Rgb(0xFF, 0, 0), Rgb(0, 0xFF, 0), Rgb(0, 0, 0xFF)}},
                      PaletteCase{
                          "ColoursRoundedToTheStoredBits", "123456\n", {Rgb(0x10, 0x31, 0x52)}},
                      PaletteCase{"DuplicatesAfterRoundingMerged",
                                  "GIMP Palette\n16 32 48\n17 33 49\n16 32 48\n1 2 3\n",
                                  {Rgb(16, 33, 49), Rgb(0, 0, 0)}},
                      PaletteCase{"EmptyFileHasNoColours", "", {}},
                      PaletteCase{"HeaderAloneHasNoColours", "GIMP Palette\n", {}}));

struct BadLineCase {
  const char* name;
  std::string text;
  // Counted from 1 over the whole text, with header, comment and blank lines included.
  int line;
};

void PrintTo(const BadLineCase& row, std::ostream* out) {
  *out << row.name;
}

class PaletteBadLineTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(PaletteBadLineTest, IsRefusedNamingTheLine) {
  const BadLineCase& row = GetParam();
  try {
    ReadPalette(row.text);
    // Without this, a text accepted by mistake would pass the test.
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "パレットの " + std::to_string(row.line) + " 行目が不正です");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, PaletteBadLineTest,
    ::testing::Values(BadLineCase{"ChannelAbove255", "GIMP Palette\n0 0 0\n256 0 0\n", 3},
                      BadLineCase{"TwoChannels", "GIMP Palette\n# c\n10 20\n", 3},
                      BadLineCase{"NegativeChannel", "GIMP Palette\n-1 0 0\n", 2},
                      BadLineCase{"ChannelGluedToName", "GIMP Palette\n1 2 3x\n", 2},
                      BadLineCase{"GimpHeaderNotFirst", "\nGIMP Palette\n1 2 3\n", 2},
                      BadLineCase{"FiveHexDigits", "ff0000\nabcde\n", 2},
                      BadLineCase{"HexNotHex", "ff00zz\n", 1},
                      BadLineCase{"SevenHexDigits", "ff00000\n", 1},
                      BadLineCase{"GimpLineInAColourList", "ffffff\n1 2 3\n", 2}));

TEST(PaletteFileTest, AtMostTheLimitOfColoursIsKept) {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    // All 300 colours stay distinct after rounding; otherwise merging would shrink the list before
    // the limit applied.
    text += std::to_string(i % 32 * 8) + " " + std::to_string(i / 32 * 8) + " 0\n";
  }
  const std::vector<Colour> colours = ReadPalette("GIMP Palette\n" + text);
  ASSERT_EQ(colours.size(), kMaxPaletteColours);
  // Entry 255, the 256th: 255 % 32 * 8 is 248, stored as 255, and 255 / 32 * 8 is 56, stored as
  // 57.
  EXPECT_EQ(colours.back(), Rgb(255, 57, 0));
}

TEST(PaletteFileTest, BothFormatsRoundTripThroughFiles) {
  // Already in stored form, so a round trip can return them unchanged.
  const std::vector<Colour> colours = {Rgb(0x10, 0x31, 0x52), Rgb(0, 0, 0), Rgb(0xFF, 0xFF, 0xFF),
                                       Rgb(0x84, 0, 0x84)};
  test::TemporaryFolder folder;
  for (const char* name : {"colours.gpl", "colours.hex", "colours.HEX", "colours"}) {
    SavePalette(folder / name, colours);
    EXPECT_EQ(LoadPalette(folder / name), colours) << name;
  }
  std::ifstream hex(folder / "colours.hex");
  std::stringstream text;
  text << hex.rdbuf();
  EXPECT_EQ(text.str(), "103152\n000000\nffffff\n840084\n");
}

TEST(PaletteFileTest, GimpPaletteIsWrittenWithItsHeader) {
  EXPECT_EQ(WritePalette({Rgb(0xFF, 0, 0x08)}, PaletteFormat::kGimp, "Tavmiro"),
            "GIMP Palette\nName: Tavmiro\nColumns: 8\n#\n255   0   8\tff0008\n");
}

TEST(PaletteFileTest, TooLargeAFileIsRefused) {
  test::TemporaryFolder folder;
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // loaded. Blank lines are valid in a palette, which leaves the one byte over the limit as the
  // reason for refusal.
  std::ofstream(folder / "big.hex") << std::string(kMaxPaletteFileBytes + 1, '\n');
  EXPECT_THROW(LoadPalette(folder / "big.hex"), EConvertError);
}

}  // namespace
}  // namespace tavmiro
