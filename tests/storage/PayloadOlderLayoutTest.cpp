/*
 * Checks how ReadPayload takes the older payload layout: a strip length, a count, an image strip
 * file and a mask strip file, one after the other. The helpers build strips whose colours and mask
 * follow from the pixel's position, OlderPayload joins them, and ExpectCell recomputes the same
 * formulas from a cell's place in the strip, so a cell cut from the wrong spot shows. The tests
 * cover counts, cell sizes, empty strips, a payload that starts like the current layout, failures
 * and large strips. No state passes between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "storage/Payload.h"
#include "tests/graphics/BmpBuilder.h"

namespace tavmiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit bottom-up bitmap file of the bitmap.
Bytes BitmapFile(const Bitmap& bitmap) {
  return bmptest::FileOf(bitmap);
}

// The first word is the image strip's length in bytes and the second the count, both
// little-endian. The mask strip has no length of its own and runs to the end. Passing stripLength
// writes a length that need not match the strip, which the failure cases use.
Bytes OlderPayload(const Bytes& imageStrip, const Bytes& maskStrip, std::int32_t count,
                   std::optional<std::int32_t> stripLength = std::nullopt) {
  Bytes payload(8, 0);
  PutLittle32(payload, 0,
              static_cast<std::uint32_t>(
                  stripLength.value_or(static_cast<std::int32_t>(imageStrip.size()))));
  PutLittle32(payload, 4, static_cast<std::uint32_t>(count));
  payload.insert(payload.end(), imageStrip.begin(), imageStrip.end());
  payload.insert(payload.end(), maskStrip.begin(), maskStrip.end());
  return payload;
}

// A strip whose pixel (x, y) is Rgb(x, y, 9), and a mask strip that is white (transparent)
// where x + y is a multiple of 5.
Bitmap Strip(int width, int height) {
  Bitmap strip(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      strip.SetPixel(x, y, Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9));
    }
  }
  return strip;
}
// Opaque pixels are one step away from white, so a reader that took nearly white for transparent
// would fail ExpectCell.
Bitmap MaskStrip(int width, int height) {
  Bitmap mask(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      mask.SetPixel(x, y, (x + y) % 5 == 0 ? colours::kWhite : Rgb(0xFF, 0xFF, 0xFE));
    }
  }
  return mask;
}

// Image `image` of the set is the 16 x 16 cell whose top-left corner is (left, top).
void ExpectCell(const TImageList& set, int image, int left, int top) {
  const Image& read = set.ImageAt(image);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t at = static_cast<std::size_t>(16 * y + x);
      // Strip coordinates decide, not the cell's own: in the cell at (16, 0), pixel (4, 0) is
      // strip column 20 and transparent, while pixel (0, 0) is column 16 and opaque.
      const bool transparent = (left + x + top + y) % 5 == 0;
      ASSERT_EQ(read.mask[at], transparent ? 1 : 0) << image << " " << x << " " << y;
      ASSERT_EQ(read.pixels[at], transparent ? colours::kBlack
                                             : Rgb(static_cast<std::uint8_t>(left + x),
                                                   static_cast<std::uint8_t>(top + y), 9))
          << image << " " << x << " " << y;
    }
  }
}

TEST(PayloadOlderLayoutTest, TakesWholeCellsRowByRowAndCountsDown) {
  const Bytes strip = BitmapFile(Strip(40, 40));
  const Bytes mask = BitmapFile(MaskStrip(40, 40));
  // A 40 x 40 strip holds two whole 16 x 16 cells each way; the 8 columns and 8 rows left over
  // give no image. A count above the four cells is cut to four, and -1 asks for all of them.
  const struct {
    const char* name;
    std::int32_t count;
    int images;
  } cases[] = {{"count 3 of 4 cells", 3, 3},
               {"count -1: every whole cell", -1, 4},
               {"count 0", 0, 0},
               {"count 10 of 4 cells", 10, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageList set;
    // Both settings are put in place first so that the checks below can see the read reset them.
    set.SetKeptPayloadHeader(PayloadHeaderState{9, 4, 0x10FF});
    set.SetBkColor(Rgb(1, 2, 3));
    ReadPayload(set, OlderPayload(strip, mask, c.count));
    ASSERT_EQ(set.ImageCount(), c.images);
    const int corners[][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (int i = 0; i < c.images; ++i) ExpectCell(set, i, corners[i][0], corners[i][1]);
    EXPECT_EQ(set.Width(), 16);
    EXPECT_EQ(set.BkColor(), colours::kNone);  // the settings of a new set
    EXPECT_FALSE(set.KeptPayloadHeader().has_value());
  }
}

TEST(PayloadOlderLayoutTest, CellsHaveTheSetsImageSize) {
  TImageList set;
  set.SetSize(8, 12);
  ReadPayload(set, OlderPayload(BitmapFile(Strip(40, 40)), BitmapFile(MaskStrip(40, 40)), -1));
  EXPECT_EQ(set.ImageCount(), 15);                     // 5 columns, 3 whole rows
  EXPECT_EQ(set.ImageAt(6).pixels[1], Rgb(9, 12, 9));  // row 1, column 1, pixel (1, 0)

  // Written again in the current layout as a new set: capacity one above the count.
  const Bytes written = WritePayload(set);
  EXPECT_EQ(written[6], 16);
  EXPECT_EQ(written[18], 0xFF);
  EXPECT_EQ(written[19], 0x10);
}

TEST(PayloadOlderLayoutTest, AnEmptyStripGivesNoImagesAndNoError) {
  for (std::int32_t count : {0, 5, -1}) {
    SCOPED_TRACE("count " + std::to_string(count));
    TImageList set;
    // One image is there beforehand, so a count of 0 afterwards proves that the read emptied the
    // set.
    set.AddImage(Image{std::vector<Colour>(256, 0), std::vector<std::uint8_t>(256, 0)});
    Bytes payload(8, 0);
    PutLittle32(payload, 4, static_cast<std::uint32_t>(count));
    ReadPayload(set, payload);
    EXPECT_EQ(set.ImageCount(), 0);
  }
}

TEST(PayloadOlderLayoutTest, IlWithEqualWordsIsTheOlderLayout) {
  // Strip length and count both 0x00004C49: the payload begins with "IL" but is not a header.
  Bytes strip = BitmapFile(Strip(16, 16));
  // Padding stretches the strip to 19,529 bytes, the length the first word states, so the mask
  // strip starts where that length ends. The bitmap in front is still read, and a count of 19,529
  // yields the single cell that exists.
  strip.resize(0x4C49, 0xEE);
  const Bytes payload = OlderPayload(strip, BitmapFile(MaskStrip(16, 16)), 0x4C49);
  ASSERT_EQ(payload[0], 'I');
  ASSERT_EQ(payload[1], 'L');
  TImageList set;
  ReadPayload(set, payload);
  ASSERT_EQ(set.ImageCount(), 1);
  ExpectCell(set, 0, 0, 0);
}

TEST(PayloadOlderLayoutTest, FailuresLeaveTheSetEmpty) {
  const Bytes strip = BitmapFile(Strip(16, 16));
  const Bytes mask = BitmapFile(MaskStrip(16, 16));
  // Swapped signature letters give the invalid-bitmap message, whereas cutHeader keeps its first
  // ten bytes intact and so fails as a short read.
  Bytes notBitmap = strip;
  notBitmap[0] = 'M';
  notBitmap[1] = 'B';
  const Bytes cutHeader(strip.begin(), strip.begin() + 10);
  const struct {
    const char* name;
    Bytes payload;
    std::string message;
  } cases[] = {
      {"empty", {}, std::string(messages::kReadError)},
      {"inside the strip length", {4, 0, 0}, std::string(messages::kReadError)},
      {"inside the count", {0, 0, 0, 0, 1, 0, 0}, std::string(messages::kReadError)},
      {"strip length past the end", OlderPayload(strip, mask, 1, 2000),
       std::string(messages::kReadError)},
      {"negative strip length", OlderPayload(strip, mask, 1, -5),
       std::string(messages::kReadError)},
      {"IL with equal words pointing past the end",
       {'I', 'L', 0, 0, 'I', 'L', 0, 0},
       std::string(messages::kReadError)},
      {"image strip not a bitmap", OlderPayload(notBitmap, mask, 1),
       std::string(messages::kInvalidBitmap)},
      {"mask strip not a bitmap", OlderPayload(strip, notBitmap, 1),
       std::string(messages::kInvalidBitmap)},
      {"mask strip cut inside its header", OlderPayload(strip, cutHeader, 1),
       std::string(messages::kReadError)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageList set;
    set.AddImage(Image{std::vector<Colour>(256, 0), std::vector<std::uint8_t>(256, 0)});
    try {
      ReadPayload(set, c.payload);
      ADD_FAILURE() << "read without an error";
    } catch (const Error& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_EQ(set.ImageCount(), 0);
  }
}

TEST(PayloadOlderLayoutTest, AHostileStripCannotMakeMoreImagesThanAPayloadHolds) {
  TImageList set;
  set.SetSize(1, 1);
  // 40,000 cells of 1 x 1 are on offer and -1 asks for all, but reading stops at 32,766. That is
  // the most images WritePayload accepts, so the set can still be written back.
  ReadPayload(set, OlderPayload(BitmapFile(Bitmap(200, 200)), {}, -1));
  EXPECT_EQ(set.ImageCount(), 32766);
  EXPECT_EQ(set.ImageAt(0).mask[0], 0);  // no mask strip: opaque
  EXPECT_NO_THROW(WritePayload(set));
}

// A bottom-up one-bit bitmap file, black and white: white where white(x, y) (y from the top).
Bytes OneBitFile(int width, int height, const std::function<bool(int, int)>& white) {
  bmptest::BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = 1;
  file.palette = {colours::kBlack, colours::kWhite};
  file.pixels =
      bmptest::PackRows(width, height, 1, [&](int x, int y) { return white(x, y) ? 1u : 0u; });
  return bmptest::Build(bmptest::AsWritten(file));
}

TEST(PayloadOlderLayoutTest, AnyStripWhoseCellsFitTheBudgetIsReadWhole) {
  // Uncompressed one-bit strips of four cell columns, every cell wanted: 1,028 cells of 16 x 16
  // (33 KB a strip) and 68 of 64 x 64, more than 262,144 cell pixels either way.
  const auto white = [](int x, int y) { return (7 * x + 3 * y) % 5 == 0; };
  const auto transparent = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
  const struct {
    const char* name;
    int side;
    int cells;
  } cases[] = {{"1,028 cells of 16 x 16", 16, 1028}, {"68 cells of 64 x 64", 64, 68}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = 4 * c.side;
    // The cell counts are multiples of four, so the division is exact: 1,028 cells make 257 cell
    // rows and a height of 4,112 pixels.
    const int height = c.cells / 4 * c.side;
    TImageList set;
    set.SetSize(c.side, c.side);
    ReadPayload(set, OlderPayload(OneBitFile(width, height, white),
                                  OneBitFile(width, height, transparent), -1));
    ASSERT_EQ(set.ImageCount(), c.cells);
    // Mismatches are counted and checked once per case, since an EXPECT per pixel could print more
    // than 260,000 failures.
    int wrong = 0;
    for (int k = 0; k < c.cells; ++k) {
      const Image& image = set.ImageAt(k);
      for (int y = 0; y < c.side; ++y) {
        for (int x = 0; x < c.side; ++x) {
          // Cells run row by row, four to a row: cell 5 of side 16 starts at (16, 16), so its
          // pixel (3, 2) is strip pixel (19, 18).
          const int stripX = k % 4 * c.side + x;
          const int stripY = k / 4 * c.side + y;
          const std::size_t at = static_cast<std::size_t>(y * c.side + x);
          const bool clear = transparent(stripX, stripY);
          const Colour colour = !clear && white(stripX, stripY) ? colours::kWhite : colours::kBlack;
          wrong += image.mask[at] != (clear ? 1 : 0) || image.pixels[at] != colour;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace tavmiro
