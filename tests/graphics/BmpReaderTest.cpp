/*
 * Checks how bitmap files are decoded. A typical test describes a file in a BmpFile, packs raw
 * pixel values into rows, builds the bytes in memory, reads them back and compares the decoded
 * colours with a list worked out separately. Both lists run row by row from the top, so the reader
 * has to undo whatever row order the file uses. One parameterised suite crosses header kinds with
 * pixel depths; another feeds in damaged files and checks which of two errors comes out. The
 * remaining tests take run-length data, channel masks, colour tables and short pixel data one at a
 * time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/BmpReader.h"
#include "graphics/Picture.h"

namespace tavmiro {
namespace {

using bmptest::BmpFile;
using bmptest::Build;
using bmptest::Header;
using bmptest::PackRows;
using bmptest::Read;

// Every pixel of the picture, row by row from the top.
std::vector<Colour> Pixels(const Picture& picture) {
  return picture.ToBitmap().Pixels();
}

// Calls colour with y = 0 for the top row and lets x run fastest, the same order as Pixels, so the
// two vectors can be compared element by element.
std::vector<Colour> Expected(int width, int height, const std::function<Colour(int, int)>& colour) {
  std::vector<Colour> out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(colour(x, y));
  }
  return out;
}

// Entry i is Rgb(i, 255 - i, i * 7 mod 256): entry 40 is Rgb(40, 215, 24), because 280 wraps. Red
// alone keeps up to 256 entries distinct, and red never equals green, so swapping those two
// channels would show. A count of 0 gives an empty table.
std::vector<Colour> GreyRamp(int count) {
  std::vector<Colour> palette;
  for (int i = 0; i < count; ++i) {
    palette.push_back(Rgb(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                          static_cast<std::uint8_t>(i * 7)));
  }
  return palette;
}

// Stretches 0..31 onto 0..255, rounding down: 6 gives 1530 / 31 = 49, and 31 gives exactly 255.
std::uint8_t Scale5(std::uint32_t v) {
  return static_cast<std::uint8_t>(v * 255 / 31);
}

// One picture of 5 x 3 for each depth: the raw pixel values and the colours they stand for.
struct DepthCase {
  int bitsPerPixel;
  // Empty above 8 bits, where the raw value holds the channels themselves instead of an index.
  std::vector<Colour> palette;
  // This and the next function take (x, y) with y counted from the top row of the picture, not
  // from the first row stored.
  std::function<std::uint32_t(int, int)> raw;
  std::function<Colour(int, int)> colour;
};

DepthCase MakeDepthCase(int bitsPerPixel) {
  const std::vector<Colour> palette = GreyRamp(bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0);
  // Spreads the indices over the table and keeps them inside it: at 4 bits pixel (1, 0) gives 40 %
  // 16 = 8, while at 8 bits the largest value, 173 at (4, 2), needs no wrapping.
  const auto index = [bitsPerPixel](int x, int y) -> std::uint32_t {
    return static_cast<std::uint32_t>(x * 37 + y * 11 + 3) % (1u << bitsPerPixel);
  };
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
      // The lambda captures palette and index by value because it is called after this function
      // has returned and its locals are gone.
      return {bitsPerPixel, palette, index,
              [palette, index](int x, int y) { return palette[index(x, y)]; }};
    case 16:
      return {
          16,
          {},
          [](int x, int y) -> std::uint32_t {
            // The factors keep each 5-bit channel within 31 over the 5 x 3 picture: pixel (4, 2)
            // packs 24, 20 and 18, which are expected back as 197, 164 and 148.
            return (x * 6u) << 10 | (y * 10u) << 5 | static_cast<std::uint32_t>(x + y) * 3;
          },
          [](int x, int y) { return Rgb(Scale5(x * 6u), Scale5(y * 10u), Scale5((x + y) * 3u)); }};
    default:  // 24 and 32: the unused top byte of 32-bit pixels is set and must not matter
      return {bitsPerPixel,
              {},
              [](int x, int y) -> std::uint32_t {
                // Red reaches 4 * 50 = 200 and green 2 * 80 = 160, so neither spills into the
                // channel above it; pixel (4, 2) is 0xABC8A007.
                return 0xAB000000u | (x * 50u) << 16 | (y * 80u) << 8 | 7u;
              },
              [](int x, int y) {
                return Rgb(static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 80), 7);
              }};
  }
}

struct HeaderDepth {
  Header header;
  int bitsPerPixel;
};

std::string HeaderDepthLabel(const HeaderDepth& row) {
  // Indexed by the integer value of the enumerator, so the names must stay in the order of Header.
  static const char* const kNames[] = {"Core", "Info40", "V4", "V5"};
  return std::string(kNames[static_cast<int>(row.header)]) + "_" +
         std::to_string(row.bitsPerPixel) + "bit";
}

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// HeaderDepth; otherwise a failure prints the raw bytes of the parameter.
void PrintTo(const HeaderDepth& row, std::ostream* out) {
  *out << HeaderDepthLabel(row);
}

class EveryHeaderAndDepth : public ::testing::TestWithParam<HeaderDepth> {};

// Five pixels fill a multiple of 4 bytes only at 32 bits, so the other depths also exercise row
// padding: 15 bytes become 16 at 24 bits, and at 1 and 4 bits the last pixel ends inside a byte.
TEST_P(EveryHeaderAndDepth, DecodesEveryPixel) {
  const DepthCase depth = MakeDepthCase(GetParam().bitsPerPixel);
  BmpFile file;
  file.header = GetParam().header;
  file.width = 5;
  file.height = 3;
  file.bitsPerPixel = static_cast<std::uint16_t>(depth.bitsPerPixel);
  file.palette = depth.palette;
  file.pixels = PackRows(5, 3, depth.bitsPerPixel, depth.raw);
  const Picture picture = Read(Build(file));
  EXPECT_EQ(picture.Width(), 5);
  EXPECT_EQ(picture.Height(), 3);
  EXPECT_EQ(picture.BitsPerPixel(), depth.bitsPerPixel);
  EXPECT_EQ(picture.Palette(), depth.palette);
  EXPECT_EQ(Pixels(picture), Expected(5, 3, depth.colour));
}

std::vector<HeaderDepth> AllHeadersAndDepths() {
  std::vector<HeaderDepth> cases;
  for (Header header : {Header::kCore, Header::kInfo, Header::kV4, Header::kV5}) {
    for (int depth : {1, 4, 8, 16, 24, 32}) cases.push_back({header, depth});
  }
  return cases;
}

std::string HeaderDepthName(const ::testing::TestParamInfo<HeaderDepth>& info) {
  return HeaderDepthLabel(info.param);
}

INSTANTIATE_TEST_SUITE_P(Files, EveryHeaderAndDepth, ::testing::ValuesIn(AllHeadersAndDepths()),
                         HeaderDepthName);

// The sign of the height gives only the row order: the picture still reports 3 rows and shows the
// same colours as a bottom-up file. At 8 bits pixel (0, 0) has index 3 and (0, 2) has index 25, so
// a picture turned upside down would fail.
TEST(BmpReader, NegativeHeightStoresRowsTopDown) {
  for (int depth : {1, 8, 24}) {
    const DepthCase pixels = MakeDepthCase(depth);
    BmpFile file;
    file.width = 5;
    file.height = -3;
    file.bitsPerPixel = static_cast<std::uint16_t>(depth);
    file.palette = pixels.palette;
    file.pixels = PackRows(5, 3, depth, pixels.raw, /*topDown=*/true);
    const Picture picture = Read(Build(file));
    EXPECT_EQ(picture.Height(), 3);
    EXPECT_EQ(Pixels(picture), Expected(5, 3, pixels.colour)) << depth << " bits";
  }
}

// No bytes at all is a valid input and does not throw, unlike the one-byte file in AllBrokenFiles,
// which is a read error.
TEST(BmpReader, ZeroByteFileIsTheEmptyPicture) {
  const Picture picture = Read({});
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.ToBitmap(), Bitmap());
}

// Run-length data, with the colour of palette entry i being Rgb(i * 20, i, 0); "_" pixels are
// those no run sets, black.
std::vector<Colour> RunLengthPalette() {
  std::vector<Colour> palette;
  // Red stays inside a byte, since entry 15 has 15 * 15 = 225. Entry 0 is black, just like a pixel
  // no run sets, so the run-length tests avoid index 0 as a visible pixel.
  for (int i = 0; i < 16; ++i) palette.push_back(Rgb(static_cast<std::uint8_t>(i * 15), i, 0));
  return palette;
}

std::vector<Colour> FromIndices(const std::vector<int>& indices) {
  const std::vector<Colour> palette = RunLengthPalette();
  std::vector<Colour> out;
  // A negative index marks a pixel that must stay unset; it is never used to look into the
  // palette.
  for (int i : indices) out.push_back(i < 0 ? colours::kBlack : palette[i]);
  return out;
}

// The expected grid lists the top row first while the data starts with the bottom row. After the
// two 5s the position is x = 2, and the delta moves it to x = 5 one row up, which leaves the
// pixels it jumps over black. A run cut at the row's end does not wrap, so the end of line after
// it moves up exactly one row.
TEST(BmpReader, RunLength8WithEveryEscape) {
  constexpr int _ = -1;
  BmpFile file;
  file.width = 8;
  file.height = 4;
  file.bitsPerPixel = 8;
  file.compression = 1;
  file.coloursUsed = 16;
  file.palette = RunLengthPalette();
  file.pixels = {
      3, 1, 0, 3, 2, 3, 4, 0,  // bottom row: run of three 1s, absolute 2 3 4 padded to 16 bits
      0, 0,                    // end of line
      2, 5, 0, 2, 3, 1,        // two 5s, then a delta 3 right and 1 up
      2, 6, 5, 7, 0, 0,        // two 6s, a run of five 7s cut at the row's end, end of line
      0, 4, 1, 2, 3, 4,        // absolute 1 2 3 4 (even: no padding)
      9, 8, 0, 1,              // a run of nine 8s cut at the row's end, end of bitmap
      5, 9,                    // after the end: ignored
  };
  // The size covers the pair after the end of bitmap too, so only that escape, not the length, can
  // keep the 9s out of the picture.
  file.imageSize = static_cast<std::uint32_t>(file.pixels.size());
  EXPECT_EQ(Pixels(Read(Build(file))), FromIndices({
                                           1, 2, 3, 4, 8, 8, 8, 8,  //
                                           _, _, _, _, _, 6, 6, 7,  //
                                           5, 5, _, _, _, _, _, _,  //
                                           1, 1, 1, 2, 3, 4, _, _,  //
                                       }));
}

// Counts are in pixels, not bytes, and the high half of a byte comes first: 5, 0x12 gives 1 2 1 2
// 1. An absolute run of 3 takes 2 bytes and needs no padding, while one of 5 takes 3 bytes and
// gets a fourth.
TEST(BmpReader, RunLength4WithEveryEscape) {
  constexpr int _ = -1;
  BmpFile file;
  file.width = 7;
  file.height = 3;
  file.bitsPerPixel = 4;
  file.compression = 2;
  file.palette = RunLengthPalette();
  file.pixels = {
      5, 0x12, 0,    3,    0x34, 0x50,  // 1 2 1 2 1, absolute 3 4 5 cut at the row's end
      0, 0,                             // end of line
      0, 5,    0x67, 0x89, 0xA0, 0x00,  // absolute 6 7 8 9 10, padded to 16 bits
      0, 2,    1,    1,                 // delta 1 right, 1 up
      1, 0xBC,                          // one 11; the data ends without an end of bitmap
  };
  file.imageSize = static_cast<std::uint32_t>(file.pixels.size());
  EXPECT_EQ(Pixels(Read(Build(file))), FromIndices({
                                           _, _, _, _, _,  _, 11,  //
                                           6, 7, 8, 9, 10, _, _,   //
                                           1, 2, 1, 2, 1,  3, 4,   //
                                       }));
}

TEST(BmpReader, RunLengthDataWithoutAnImageSizeEndsAtTheUnpackedLength) {
  constexpr int _ = -1;
  BmpFile file;
  file.width = 7;
  file.height = 3;
  file.bitsPerPixel = 4;
  file.compression = 2;
  file.palette = RunLengthPalette();
  // Rows of 4 bytes unpacked: only the first 12 bytes of the data count.
  file.pixels = {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 5, 0x67, 0x89, 0xA0, 0x00, 0, 1};
  // The limit falls inside the absolute run of five: 0x67 and 0x89 are bytes 11 and 12, so 6 7 8 9
  // appear, and the 10 held in 0xA0 is lost.
  EXPECT_EQ(Pixels(Read(Build(file))), FromIndices({
                                           _, _, _, _, _, _, _,  //
                                           6, 7, 8, 9, _, _, _,  //
                                           1, 2, 1, 2, 1, 3, 4,  //
                                       }));
}

TEST(BmpReader, RunLengthDeltasAndRunsPastTheEdgesAreCut) {
  constexpr int _ = -1;
  BmpFile file;
  file.width = 4;
  file.height = 2;
  file.bitsPerPixel = 8;
  file.compression = 1;
  file.coloursUsed = 16;
  file.palette = RunLengthPalette();
  file.imageSize = 100;  // more than there is
  file.pixels = {
      1,   3,               // one 3
      0,   2, 255, 0,       // delta far past the right edge
      200, 4,               // nothing left of this row
      0,   0, 0,   255, 9,  // absolute run of 255 pixels whose data ends early
      1,   2,
  };
  // The closing 1, 2 is swallowed by the absolute run as two more pixels instead of being read as
  // a run of one 2, so the top row is 9 1 2 and then black.
  EXPECT_EQ(Pixels(Read(Build(file))), FromIndices({
                                           9, 1, 2, _,  //
                                           3, _, _, _,  //
                                       }));
  file.pixels = {1, 3, 0, 2, 0, 255, 1, 4};  // a delta far past the top ends the picture
  // The pair 1, 4 after the delta has no row left to land in and must leave no trace.
  EXPECT_EQ(Pixels(Read(Build(file))), FromIndices({_, _, _, _, 3, _, _, _}));
}

TEST(BmpReader, BitFieldsAfterAnInfoHeader) {
  BmpFile file;
  file.width = 4;
  file.height = 1;
  file.bitsPerPixel = 16;
  file.compression = 3;
  file.masks = {{0xF800, 0x07E0, 0x001F}};  // 5-6-5
  const std::uint32_t raw[] = {31u << 11, 63u << 5, 16u << 11 | 32u << 5 | 1u, 0xFFFF};
  file.pixels = PackRows(4, 1, 16, [&](int x, int) { return raw[x]; });
  // Each channel is scaled by the largest value its own mask can hold, rounding down. The third
  // pixel has red 16 * 255 / 31 = 131, green 32 * 255 / 63 = 129 and blue 1 * 255 / 31 = 8.
  EXPECT_EQ(Pixels(Read(Build(file))),
            (std::vector<Colour>{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(131, 32 * 255 / 63, 8),
                                 Rgb(255, 255, 255)}));
}

TEST(BmpReader, BitFieldsInsideLargerHeaders) {
  for (Header header : {Header::kV4, Header::kV5}) {
    BmpFile file;
    file.header = header;
    file.width = 3;
    file.height = 1;
    file.bitsPerPixel = 32;
    file.compression = 3;
    file.masks = {{0x3FF00000, 0x000FFC00, 0x000003FF}};  // 10 bits a channel
    const std::uint32_t raw[] = {1023u << 20, 512u << 10 | 1u, 0xC0000000 | 3u};
    file.pixels = PackRows(3, 1, 32, [&](int x, int) { return raw[x]; });
    // Ten bits shrink to eight by the same scaling: green 512 * 255 / 1023 gives 127, and blue
    // values of 1 and 3 round down to 0. The two top bits of the third pixel lie outside the masks
    // and must not reach red.
    EXPECT_EQ(Pixels(Read(Build(file))),
              (std::vector<Colour>{Rgb(255, 0, 0), Rgb(0, 127, 0), Rgb(0, 0, 0)}));
  }
}

// Here red sits in the lowest bits and blue in the highest, so the channel positions have to come
// from the masks. In 0xAB05 red is 5 of 7, giving 182, and blue is already 8 bits wide and stays
// 0xAB. A zero mask yields 0 even when all pixel bits are set.
TEST(BmpReader, BitFieldMasksOfOddWidthsAndZeroMasks) {
  BmpFile file;
  file.width = 2;
  file.height = 1;
  file.bitsPerPixel = 16;
  file.compression = 3;
  file.masks = {{0x0007, 0, 0xFF00}};  // red 3 bits, no green, blue the top byte
  file.pixels = PackRows(2, 1, 16, [](int x, int) { return x == 0 ? 0xAB05u : 0xFFFFu; });
  EXPECT_EQ(Pixels(Read(Build(file))),
            (std::vector<Colour>{Rgb(5 * 255 / 7, 0, 0xAB), Rgb(255, 0, 255)}));
}

TEST(BmpReader, FiveBitChannelsKeepTheirValueAsTopBits) {
  BmpFile file;
  file.width = 32;
  file.height = 1;
  file.bitsPerPixel = 16;  // 5-5-5 without bit fields
  file.pixels = PackRows(32, 1, 16, [](int x, int) {
    return static_cast<std::uint32_t>(x) << 10 | static_cast<std::uint32_t>(31 - x);
  });
  const std::vector<Colour> pixels = Pixels(Read(Build(file)));
  // Scaling adds at most 7 to v * 8, so shifting right by 3 gives v back: 30 becomes 246, and 246
  // >> 3 is 30. Blue runs against red, and v never equals 31 - v, so swapped channels fail at
  // every pixel.
  for (int v = 0; v < 32; ++v) {
    EXPECT_EQ(Red(pixels[v]) >> 3, v);
    EXPECT_EQ(Blue(pixels[v]) >> 3, 31 - v);
    EXPECT_EQ(Green(pixels[v]), 0);
  }
}

TEST(BmpReader, ColourTableHoldsColoursUsedOrTheDepthDefault) {
  // Eight bits with two colours used: the pixels follow the two entries; index 5 is past the
  // table and reads as black.
  BmpFile file;
  file.width = 3;
  file.height = 1;
  file.bitsPerPixel = 8;
  file.coloursUsed = 2;
  file.palette = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
  file.pixels = {1, 0, 5, 0};
  Picture picture = Read(Build(file));
  EXPECT_EQ(picture.Palette(), file.palette);
  EXPECT_EQ(Pixels(picture), (std::vector<Colour>{Rgb(4, 5, 6), Rgb(1, 2, 3), colours::kBlack}));

  // A 24-bit picture has no table unless colours used says so; then the entries are skipped.
  file.bitsPerPixel = 24;
  file.coloursUsed = 3;
  file.palette = {1, 2, 3};
  file.pixels = PackRows(3, 1, 24, [](int x, int) { return 0x102030u * (x + 1); });
  picture = Read(Build(file));
  // The table is still reported as the palette although 24-bit pixels do not index it.
  EXPECT_EQ(picture.Palette().size(), 3u);
  EXPECT_EQ(Pixels(picture), (std::vector<Colour>{Rgb(0x10, 0x20, 0x30), Rgb(0x20, 0x40, 0x60),
                                                  Rgb(0x30, 0x60, 0x90)}));
}

// 300 entries: the first 256 a grey ramp, the rest bytes that would read as other pixels.
std::vector<Colour> TableOf300() {
  std::vector<Colour> table = GreyRamp(256);
  table.resize(300, Rgb(1, 1, 1));
  return table;
}

// A colour table of more than 256 entries is in the file whole, and the pixels follow all of it;
// only its first 256 entries are the palette. A 24-bit picture's table is skipped whole.
TEST(BmpReader, ThePixelsFollowAColourTableOfMoreThan256Entries) {
  struct Case {
    std::uint16_t bitsPerPixel;
    std::vector<std::uint8_t> pixels;
    std::vector<Colour> expected;
  };
  const std::vector<Case> cases = {
      {8, {255, 7, 0, 0}, {GreyRamp(256)[255], GreyRamp(256)[7]}},
      {24,
       PackRows(2, 1, 24, [](int x, int) { return x == 0 ? 0x102030u : 0x405060u; }),
       {Rgb(0x10, 0x20, 0x30), Rgb(0x40, 0x50, 0x60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitsPerPixel);
    BmpFile file;
    file.width = 2;
    file.height = 1;
    file.bitsPerPixel = c.bitsPerPixel;
    file.coloursUsed = 300;
    file.palette = TableOf300();
    file.pixels = c.pixels;
    const Picture picture = Read(Build(file));
    EXPECT_EQ(picture.Palette(), GreyRamp(256));
    // A reader that placed the pixels right after entry 256 would start 44 * 4 = 176 bytes too
    // early and take table bytes for pixels.
    EXPECT_EQ(Pixels(picture), c.expected);
  }
}

TEST(BmpReader, ShortPixelDataLoadsWithTheMissingPixelsBlack) {
  // Five rows of two 24-bit pixels (8 bytes a row): the header says 40 bytes, 20 are there.
  BmpFile file;
  file.width = 2;
  file.height = 5;
  file.bitsPerPixel = 24;
  file.imageSize = 40;
  file.pixels = PackRows(2, 5, 24, [](int x, int y) { return 0x101010u * (y * 2 + x + 1); });
  // Rows are stored from the bottom, so the 20 bytes hold rows 4 and 3 whole and 4 bytes of row 2.
  // That is one full pixel and a single byte of the next, and a pixel that is only partly there
  // counts as missing.
  file.pixels.resize(20);
  const std::vector<Colour> pixels = Pixels(Read(Build(file)));
  const auto grey = [](int n) { return static_cast<Colour>(0x101010u * n); };
  EXPECT_EQ(pixels, (std::vector<Colour>{0, 0,              // row 0: missing
                                         0, 0,              // row 1: missing
                                         grey(5), 0,        // row 2: second pixel cut
                                         grey(7), grey(8),  //
                                         grey(9), grey(10)}));
}

TEST(BmpReader, ImageSizeLimitsThePixelData) {
  BmpFile file;
  file.width = 1;
  file.height = 3;
  file.bitsPerPixel = 24;
  file.imageSize = 4;  // one stored row of the three present
  file.pixels = PackRows(1, 3, 24, [](int, int) { return 0x00FFFFFFu; });
  // The one row within the limit is the bottom one; the two above it stay black although their
  // bytes are in the file.
  EXPECT_EQ(Pixels(Read(Build(file))), (std::vector<Colour>{0, 0, colours::kWhite}));
}

// Files that fail, and the error they fail with.
struct BrokenFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool readError;  // else the invalid bitmap
};

void PrintTo(const BrokenFile& row, std::ostream* out) {
  *out << row.name;
}

// The layout is 14 bytes of file header, 40 of info header, 256 * 4 of colour table and two rows
// of 4 bytes, 1086 in all. The cuts made with Truncated are counted from these sizes, so changing
// this file moves where they fall.
std::vector<std::uint8_t> Valid8Bit() {
  BmpFile file;
  file.width = 2;
  file.height = 2;
  file.bitsPerPixel = 8;
  file.palette = GreyRamp(256);
  file.pixels = std::vector<std::uint8_t>(8, 1);
  return Build(file);
}

// The size must be below the present length; a larger one would append zeros instead of cutting.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<BrokenFile> AllBrokenFiles() {
  // Builds a valid 2 x 2 file at 24 bits, two rows of 8 bytes, after letting the caller alter it.
  // Each entry thereby departs from a loadable file only in the fields it names.
  const auto with = [](auto change) {
    BmpFile file;
    file.width = 2;
    file.height = 2;
    file.bitsPerPixel = 24;
    file.pixels = std::vector<std::uint8_t>(16, 0);
    change(file);
    return Build(file);
  };
  std::vector<std::uint8_t> swapped = Valid8Bit();
  std::swap(swapped[0], swapped[1]);
  std::vector<std::uint8_t> bitFields40 = with([](BmpFile& f) {
    f.bitsPerPixel = 16;
    f.compression = 3;
    f.masks = {{0xF800, 0x07E0, 0x1F}};
  });
  // A read error means the file ends before something its header promises; an invalid bitmap means
  // a header value is refused. A header size of 0xFFFFFFFF counts as the first kind, sizes such as
  // 0, 20 and 39 as the second. Run-length data is tied to its depth, and bit fields are refused
  // at 24 bits. LowestHeight is -2^31, whose positive counterpart does not fit in 32 bits, so it
  // cannot be negated like other top-down heights.
  return {
      {"OneByte", {'B'}, true},
      {"ThirteenBytes", Truncated(Valid8Bit(), 13), true},
      {"FileHeaderOnly", Truncated(Valid8Bit(), 14), true},
      {"EndsInsideHeaderSize", Truncated(Valid8Bit(), 16), true},
      {"EndsInsideInfoHeader", Truncated(Valid8Bit(), 14 + 30), true},
      {"EndsInsideCoreHeader",
       Truncated(with([](BmpFile& f) { f.header = Header::kCore; }), 14 + 8), true},
      {"EndsInsideV5Header", Truncated(with([](BmpFile& f) { f.header = Header::kV5; }), 14 + 100),
       true},
      {"HeaderSizeBeyondTheFile", with([](BmpFile& f) { f.headerSize = 0xFFFFFFFF; }), true},
      {"EndsInsideMasks", Truncated(bitFields40, 14 + 40 + 6), true},
      {"EndsInsideColourTable", Truncated(Valid8Bit(), 14 + 40 + 100 * 4 + 2), true},
      {"EndsInsideTheTablePastEntry256", with([](BmpFile& f) {
         // The header promises 300 entries and the file stops after 280. The 256 that form the
         // palette are all there, yet loading must fail, even at 24 bits where pixels do not use
         // the table.
         f.coloursUsed = 300, f.palette = TableOf300(), f.pixels.clear();
         f.palette.resize(280);
       }),
       true},
      {"ColoursUsedBeyondTheFile", with([](BmpFile& f) {
         // At 4 bytes an entry this table would need more than 32 bits can count, so a size
         // computed in 32 bits would wrap.
         f.bitsPerPixel = 8, f.coloursUsed = 0xFFFFFFFF, f.palette = TableOf300();
       }),
       true},
      {"MB", swapped, false},
      {"Planes2", with([](BmpFile& f) { f.planes = 2; }), false},
      {"Planes0", with([](BmpFile& f) { f.planes = 0; }), false},
      {"Compression4", with([](BmpFile& f) { f.compression = 4; }), false},
      {"CompressionHuge", with([](BmpFile& f) { f.compression = 0xFFFFFFFF; }), false},
      {"RunLength8At24Bits", with([](BmpFile& f) { f.compression = 1; }), false},
      {"RunLength4At8Bits", with([](BmpFile& f) { f.compression = 2, f.bitsPerPixel = 8; }), false},
      {"BitFieldsAt24Bits", with([](BmpFile& f) { f.compression = 3; }), false},
      {"BitFieldsInA44ByteHeader",
       with([](BmpFile& f) { f.headerSize = 44, f.compression = 3, f.bitsPerPixel = 32; }), false},
      {"Width0", with([](BmpFile& f) { f.width = 0; }), false},
      {"NegativeWidth", with([](BmpFile& f) { f.width = -2; }), false},
      {"Height0", with([](BmpFile& f) { f.height = 0; }), false},
      {"CoreWidth0", with([](BmpFile& f) { f.header = Header::kCore, f.width = 0; }), false},
      {"LowestHeight",
       with([](BmpFile& f) { f.height = std::numeric_limits<std::int32_t>::min(); }), false},
      {"Depth7", with([](BmpFile& f) { f.bitsPerPixel = 7; }), false},
      {"Depth0", with([](BmpFile& f) { f.bitsPerPixel = 0; }), false},
      {"HeaderSize20", with([](BmpFile& f) { f.headerSize = 20; }), false},
      {"HeaderSize0", with([](BmpFile& f) { f.headerSize = 0; }), false},
      {"HeaderSize39", with([](BmpFile& f) { f.headerSize = 39; }), false},
  };
}

class BrokenFiles : public ::testing::TestWithParam<BrokenFile> {};

// Each handler checks the flag as well as the message, so the wrong one of the two errors fails
// the test. Returning normally reaches FAIL, and an exception of another type escapes to
// GoogleTest, which reports it.
TEST_P(BrokenFiles, FailWithTheirError) {
  const BrokenFile& file = GetParam();
  try {
    Read(file.bytes);
    FAIL() << "loaded";
  } catch (const EReadError& error) {
    EXPECT_TRUE(file.readError);
    EXPECT_EQ(error.Message(), messages::kReadError);
  } catch (const EInvalidGraphic& error) {
    EXPECT_FALSE(file.readError);
    EXPECT_EQ(error.Message(), messages::kInvalidBitmap);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenFiles, ::testing::ValuesIn(AllBrokenFiles()),
                         [](const ::testing::TestParamInfo<BrokenFile>& info) {
                           return std::string(info.param.name);
                         });

// Pixel index 0 would show entry 0 of the table, Rgb(0, 255, 0). Black therefore proves that
// missing pixels are not looked up as zeros.
TEST(BmpReader, EndingRightAfterTheColourTableGivesABlackPicture) {
  const Picture picture = Read(Truncated(Valid8Bit(), 14 + 40 + 256 * 4));
  EXPECT_EQ(Pixels(picture), std::vector<Colour>(4, colours::kBlack));
}

}  // namespace
}  // namespace tavmiro
