/*
 * Checks WritePayload, ReadPayload and DescribePayload, mainly on the current layout: a 28-byte
 * header, a colour strip file, a one-bit mask strip file and a 22-byte trailer. TestColour and
 * TestTransparent define the pixels for both sides: TestSet puts them into a TImageList, and
 * BuildPayload turns them into bytes without using the writer. Tests compare the writer's output
 * with those bytes, or read the bytes and check the images. Failure tests alter or cut a built
 * payload and go through ExpectReadFails. The last tests follow images that stay in the file's
 * pixel form until ImageAt expands them.
 */
#include "storage/Payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "iconset/ColourPacking.h"

namespace tavmiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads past the end fail the test (std::out_of_range) rather than read stray memory.
std::uint16_t Get16(const Bytes& bytes, std::size_t at) {
  bytes.at(at + 1);
  return GetLittle16(bytes, at);
}
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  bytes.at(at + 3);
  return GetLittle32(bytes, at);
}

// Colour of pixel (x, y) of test image i: exact in 5 bits per channel, different for every
// image, column and row. The transparent pixels follow a diagonal pattern.
Colour TestColour(int i, int x, int y) {
  // Each channel holds its number modulo 32 in the top five bits: image 33, x = 2, y = 1 gives
  // Rgb(8, 16, 8).
  return Rgb(static_cast<std::uint8_t>((i % 32) << 3), static_cast<std::uint8_t>(x << 3),
             static_cast<std::uint8_t>(y << 3));
}
bool TestTransparent(int i, int x, int y) {
  // In image 0 the top row is transparent at x = 0, 7 and 14. Each row down moves the pattern two
  // columns to the left, each further image one column.
  return (x + 2 * y + i) % 7 == 0;
}

TImageList TestSet(int count, int w = 16, int h = 16) {
  TImageList set;
  set.SetSize(w, h);
  for (int i = 0; i < count; ++i) {
    Image image;
    // The low three bits of each channel are set in the pixels handed over, so the writer can
    // match BuildPayload only if it drops them.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The set is handed a colour even for transparent pixels; it must never reach the file.
        image.pixels.push_back(TestColour(i, x, y) | 0x070707);
        image.mask.push_back(TestTransparent(i, x, y) ? 1 : 0);
      }
    }
    set.AddImage(image);
  }
  return set;
}

// An independent builder of current-layout payloads, also for layouts the writer never makes
// (other depths, cell counts per row, top-down strips).
struct PayloadSpec {
  // Capacity, not count, fixes how many cell rows the strips have; count says how many cells are
  // filled. Keep count at or below the capacity: BuildPayload sizes its buffer by capacity without
  // a check, and cells beyond those rows would be written outside the strips.
  int count = 1;
  int capacity = 2;
  int growthStep = 4;
  int w = 16;
  int h = 16;
  std::uint32_t background = 0xFFFFFFFF;
  std::uint16_t flags = 0x10FF;
  int columns = 4;
  int bits = 16;
  // Applies to the image strip; the mask strip is built bottom-up either way.
  bool topDown = false;
  std::vector<Colour> palette = {};  // for 1, 4 and 8 bits; a pixel is the index of its colour
  std::function<Colour(int, int, int)> colour = TestColour;
  std::function<bool(int, int, int)> transparent = TestTransparent;
};

// Writes a 14-byte file header and a 40-byte info header at `at`. The buffer has to be long enough
// and zeroed there, because fields left alone, such as the compression at at + 30, count as 0. A
// negative height, for a top-down strip, is stored as its two's complement.
void PutStripHeaders(Bytes& out, std::size_t at, std::uint32_t offset, int width, int height,
                     int bits, std::uint32_t dataSize) {
  out[at] = 'B';
  out[at + 1] = 'M';
  PutLittle32(out, at + 2, offset);
  PutLittle32(out, at + 10, offset);
  PutLittle32(out, at + 14, 40);
  PutLittle32(out, at + 18, static_cast<std::uint32_t>(width));
  PutLittle32(out, at + 22, static_cast<std::uint32_t>(height));
  PutLittle16(out, at + 26, 1);
  PutLittle16(out, at + 28, static_cast<std::uint16_t>(bits));
  PutLittle32(out, at + 34, dataSize);
}

// The buffer starts as zeros, so cells past the count, row padding, transparent pixels and the
// trailer need no writing. With capacity 89 and the other defaults there are 23 cell rows, a
// height of 368, image rows of 128 bytes and mask rows of 8; the mask strip starts at 28 + 54 +
// 47,104 = 47,186 and the total is 50,214.
Bytes BuildPayload(const PayloadSpec& s) {
  // Rounds up: 88 images need 22 rows of four, 89 need 23.
  const int rows = (s.capacity + s.columns - 1) / s.columns;
  const int height = rows * s.h;
  const int width = s.columns * s.w;
  // Bitmap rows are padded to whole 32-bit units: 48 pixels of 24 bits take 144 bytes, and 20
  // pixels of 1 bit take 4.
  const std::size_t imageRow = static_cast<std::size_t>((width * s.bits + 31) / 32 * 4);
  const std::size_t maskRow = static_cast<std::size_t>((width + 31) / 32 * 4);
  const std::size_t tableBytes = 4 * s.palette.size();
  const std::size_t imageOffset = 54 + tableBytes;
  const std::size_t maskAt = 28 + imageOffset + imageRow * static_cast<std::size_t>(height);
  // The 62 bytes before the mask's pixels are 54 of headers and two colour entries of 4 bytes.
  const std::size_t total = maskAt + 62 + maskRow * static_cast<std::size_t>(height) + 22;
  Bytes out(total, 0);
  out[0] = 'I';
  out[1] = 'L';
  PutLittle16(out, 2, 0x0101);
  PutLittle16(out, 4, static_cast<std::uint16_t>(s.count));
  PutLittle16(out, 6, static_cast<std::uint16_t>(s.capacity));
  PutLittle16(out, 8, static_cast<std::uint16_t>(s.growthStep));
  PutLittle16(out, 10, static_cast<std::uint16_t>(s.w));
  PutLittle16(out, 12, static_cast<std::uint16_t>(s.h));
  PutLittle32(out, 14, s.background);
  PutLittle16(out, 18, s.flags);
  for (std::size_t i = 0; i < 4; ++i) PutLittle16(out, 20 + 2 * i, 0xFFFF);
  PutStripHeaders(out, 28, static_cast<std::uint32_t>(imageOffset), width,
                  s.topDown ? -height : height, s.bits,
                  static_cast<std::uint32_t>(imageRow * static_cast<std::size_t>(height)));
  // Offset 46 in the strip is the number of colours used; it stays 0 when there is no table.
  if (!s.palette.empty()) PutLittle32(out, 28 + 46, static_cast<std::uint32_t>(s.palette.size()));
  for (std::size_t e = 0; e < s.palette.size(); ++e) {
    // Table entries are stored blue, green, red and a fourth byte that stays 0.
    out[28 + 54 + 4 * e] = Blue(s.palette[e]);
    out[28 + 54 + 4 * e + 1] = Green(s.palette[e]);
    out[28 + 54 + 4 * e + 2] = Red(s.palette[e]);
  }
  PutStripHeaders(out, maskAt, 62, width, height, 1,
                  static_cast<std::uint32_t>(maskRow * static_cast<std::size_t>(height)));
  // The first mask colour stays black and the second becomes white, so a 1 bit, meaning
  // transparent, is a white pixel.
  out[maskAt + 58] = out[maskAt + 59] = out[maskAt + 60] = 0xFF;

  for (int i = 0; i < s.count; ++i) {
    for (int y = 0; y < s.h; ++y) {
      // displayRow counts from the top of the whole strip; a bottom-up file stores it mirrored. At
      // height 48, image 5, y = 2 is display row 18 and stored row 29.
      const int displayRow = s.h * (i / s.columns) + y;
      const std::size_t stored =
          static_cast<std::size_t>(s.topDown ? displayRow : height - 1 - displayRow);
      for (int x = 0; x < s.w; ++x) {
        const std::size_t column = static_cast<std::size_t>(s.w * (i % s.columns) + x);
        const std::size_t row = 28 + imageOffset + stored * imageRow;
        // A transparent pixel sets its mask bit and leaves the image strip at 0. The leftmost
        // pixel is the top bit of a byte: column 10 is byte 1, bit 0x20.
        if (s.transparent(i, x, y)) {
          out[maskAt + 62 + static_cast<std::size_t>(height - 1 - displayRow) * maskRow +
              column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
          continue;
        }
        const Colour c = s.colour(i, x, y);
        switch (s.bits) {
          case 16:
            // Five bits per channel with red highest: Rgb(8, 16, 24) becomes 1, 2 and 3, stored as
            // 0x0443.
            PutLittle16(out, row + 2 * column,
                        static_cast<std::uint16_t>(((Red(c) >> 3) << 10) | ((Green(c) >> 3) << 5) |
                                                   (Blue(c) >> 3)));
            break;
          case 24:
          case 32: {
            const std::size_t at = row + column * static_cast<std::size_t>(s.bits / 8);
            out[at] = Blue(c);
            out[at + 1] = Green(c);
            out[at + 2] = Red(c);
            break;
          }
          default: {
            // The palette has to contain the colour; otherwise find returns the end and the index
            // would be the palette's size. Among equal entries the first one is used.
            const auto index = static_cast<unsigned>(
                std::find(s.palette.begin(), s.palette.end(), c) - s.palette.begin());
            const std::size_t bitAt = column * static_cast<std::size_t>(s.bits);
            // Pixels fill a byte from its top bits down. At 4 bits, column 3 starts at bit 12, so
            // it lands in byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
            out[row + bitAt / 8] |= static_cast<std::uint8_t>(index << (8 - s.bits - bitAt % 8));
          }
        }
      }
    }
  }
  return out;
}

template <typename Exception>
void ExpectReadFails(TImageList& set, const Bytes& payload, std::string_view message,
                     const std::string& what) {
  // The expected type is caught before the general Error, so a failure of another type is reported
  // with its message instead of passing. The checks after the block run in each of these outcomes;
  // pass a set that already has images if its emptying is to be tested.
  try {
    ReadPayload(set, payload);
    ADD_FAILURE() << what << ": read without an error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), message) << what;
  } catch (const Error& error) {
    ADD_FAILURE() << what << ": other error " << error.Message();
  }
  EXPECT_EQ(set.ImageCount(), 0) << what;
  EXPECT_FALSE(set.KeptPayloadHeader().has_value()) << what;
}

// The images of a set equal the test images in the top five bits of every channel.
void ExpectTestImages(const TImageList& set, int count) {
  ASSERT_EQ(set.ImageCount(), count);
  for (int i = 0; i < count; ++i) {
    const Image& image = set.ImageAt(i);
    for (int y = 0; y < set.Height(); ++y) {
      for (int x = 0; x < set.Width(); ++x) {
        const std::size_t at = static_cast<std::size_t>(y * set.Width() + x);
        const bool transparent = TestTransparent(i, x, y);
        ASSERT_EQ(image.mask[at], transparent ? 1 : 0) << i << " " << x << " " << y;
        // The low three bits are left out of the comparison because a five-bit channel can't carry
        // them.
        ASSERT_EQ(image.pixels[at] & 0xF8F8F8, transparent ? 0 : TestColour(i, x, y))
            << i << " " << x << " " << y;
      }
    }
  }
}

TEST(PayloadTest, WritesTheStoredSetLayoutByteForByte) {
  TImageList set = TestSet(87);
  set.SetKeptPayloadHeader(PayloadHeaderState{89, 4, 0x10FF});
  const Bytes payload = WritePayload(set);
  // Made up of 28 + 54 header bytes and 368 image rows of 128 bytes, then 62 bytes and 368 mask
  // rows of 8 bytes, then the 22-byte trailer.
  ASSERT_EQ(payload.size(), 50214u);
  EXPECT_EQ(payload, BuildPayload({.count = 87, .capacity = 89}));

  // The worked offsets of the 87-image set.
  EXPECT_EQ(Get16(payload, 6), 89);
  EXPECT_EQ(Get32(payload, 28 + 10), 54u);
  EXPECT_EQ(Get32(payload, 28 + 2), 54u);    // the size field repeats the offset
  EXPECT_EQ(Get32(payload, 28 + 22), 368u);  // H
  EXPECT_EQ(Get32(payload, 28 + 34), 47104u);
  EXPECT_EQ(payload[47186], 'B');
  EXPECT_EQ(payload[47187], 'M');
  EXPECT_EQ(Get32(payload, 47186 + 2), 62u);
  EXPECT_EQ(Get32(payload, 47186 + 10), 62u);
  EXPECT_EQ(Get32(payload, 47186 + 34), 2944u);
  // The mask strip's colour table follows its 54 header bytes: black, then white.
  EXPECT_EQ(Get32(payload, 47240), 0u);
  EXPECT_EQ(Get32(payload, 47244), 0x00FFFFFFu);
  EXPECT_TRUE(std::all_of(payload.begin() + 50192, payload.end(), [](auto b) { return b == 0; }));
  // Mask bits start at 47,248: the bottom stored row belongs to cell row 22 (images 88 to 91,
  // beyond the count), so it is all 0; the top stored row is row 0 of images 0 to 3.
  EXPECT_EQ(Get32(payload, 47248), 0u);
  // Row 0 is the last of the 368 stored mask rows. Bit 0x80 is x = 0 and bit 0x01 is x = 7.
  EXPECT_EQ(payload[47248 + 8 * 367], 0x81);  // image 0, x = 0 and x = 7 are transparent

  // Read back and written again: the same bytes.
  TImageList again;
  ReadPayload(again, payload);
  ExpectTestImages(again, 87);
  ASSERT_TRUE(again.KeptPayloadHeader().has_value());
  EXPECT_EQ(*again.KeptPayloadHeader(), (PayloadHeaderState{89, 4, 0x10FF}));
  EXPECT_EQ(again.BkColor(), colours::kNone);
  // Capacity 89 survives because the read keeps it aside; without a kept header the writer would
  // put 88 here and the bytes would differ.
  EXPECT_EQ(WritePayload(again), payload);
}

TEST(PayloadTest, WritesTheButtonPictureSizeAndPlacesCells) {
  TImageList set = TestSet(7);
  set.SetKeptPayloadHeader(PayloadHeaderState{10, 4, 0x10FF});
  const Bytes payload = WritePayload(set);
  // Capacity 10 gives 3 cell rows, 48 pixel rows: 82 + 48 * 128 + 62 + 48 * 8 + 22 = 6,694.
  EXPECT_EQ(payload.size(), 6694u);
  EXPECT_EQ(payload, BuildPayload({.count = 7, .capacity = 10}));

  // Pixel (x, y) of image i sits in stored row H - 1 - (16 * (i div 4) + y), column
  // 16 * (i mod 4) + x; H = 48.
  const struct {
    int i, x, y;
  } pixels[] = {{0, 1, 0}, {3, 15, 2}, {4, 2, 0}, {6, 15, 15}, {5, 0, 7}};
  for (const auto& p : pixels) {
    // For image 6, pixel (15, 15), this gives row 47 - 31 = 16 and column 32 + 15 = 47, which is
    // mask byte 5, lowest bit.
    const std::size_t row = static_cast<std::size_t>(47 - (16 * (p.i / 4) + p.y));
    const std::size_t column = static_cast<std::size_t>(16 * (p.i % 4) + p.x);
    const std::uint16_t stored = Get16(payload, 82 + 128 * row + 2 * column);
    // The image strip's pixels start at byte 82; the mask's start after 48 image rows and the mask
    // strip's 62 bytes of headers and colours.
    const bool bit = (payload[82 + 128 * 48 + 62 + 8 * row + column / 8] >> (7 - column % 8)) & 1;
    const Colour c = TestColour(p.i, p.x, p.y);
    const bool transparent = TestTransparent(p.i, p.x, p.y);
    EXPECT_EQ(bit, transparent) << p.i;
    EXPECT_EQ(stored,
              transparent ? 0 : ((Red(c) >> 3) << 10) | ((Green(c) >> 3) << 5) | (Blue(c) >> 3))
        << p.i;
  }
}

// Cells whose rows start inside a byte of the mask strip, and cells large enough that the payload
// goes to its writer in several blocks: the same bytes as the independent builder, streamed or
// whole, and read back as written.
TEST(PayloadTest, WritesEveryCellSizeAsTheIndependentBuilder) {
  struct Case {
    const char* name;
    int w, h, count;
  };
  // The 256 x 256 case has strips 1,024 pixels wide and two cell rows high, so its colour data
  // alone is 1 MiB.
  const Case cases[] = {
      {"1 x 1", 1, 1, 3},
      {"3 x 5: a cell's mask bits share bytes with its neighbours", 3, 5, 6},
      {"12 x 20", 12, 20, 7},
      {"20 x 4", 20, 4, 9},
      {"256 x 256: written in several blocks", 256, 256, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageList set = TestSet(c.count, c.w, c.h);
    const Bytes payload = WritePayload(set);
    EXPECT_EQ(payload,
              BuildPayload({.count = c.count, .capacity = c.count + 1, .w = c.w, .h = c.h}));
    // Pieces are joined in the order they arrive, so the comparison also fails if the writer hands
    // them over out of order, twice or not at all.
    Bytes streamed;
    WritePayload(set, [&streamed](std::span<const std::uint8_t> piece) {
      streamed.insert(streamed.end(), piece.begin(), piece.end());
    });
    EXPECT_EQ(streamed, payload);
    TImageList read;
    ReadPayload(read, payload);
    ExpectTestImages(read, c.count);
  }
}

TEST(PayloadTest, CapacityFixesTheCellRows) {
  // A kept capacity is written back while it is above the count; otherwise the writer uses count +
  // 1. So 87 images with 87 kept give 88, and 8 images with 4 kept give 9.
  const struct {
    int count;
    std::optional<int> kept;
    int capacity;
    int rows;
  } cases[] = {
      {1, 89, 89, 23},
      {1, 10, 10, 3},
      {1, 88, 88, 22},
      {0, std::nullopt, 1, 1},  // a new set: one more than the count
      {87, std::nullopt, 88, 22},
      {87, 87, 88, 22},  // a kept capacity no longer above the count
      {8, 4, 9, 3},
  };
  for (const auto& c : cases) {
    TImageList set = TestSet(c.count);
    if (c.kept) set.SetKeptPayloadHeader(PayloadHeaderState{*c.kept, 4, 0x10FF});
    const Bytes payload = WritePayload(set);
    EXPECT_EQ(Get16(payload, 6), c.capacity) << c.count;
    EXPECT_EQ(Get32(payload, 28 + 22), static_cast<std::uint32_t>(16 * c.rows)) << c.count;
    // 166 is the fixed part, 82 + 62 + 22; each pixel row adds 128 bytes of colour and 8 of mask.
    EXPECT_EQ(payload.size(), static_cast<std::size_t>(166 + 136 * 16 * c.rows)) << c.count;
    EXPECT_EQ(payload, BuildPayload({.count = c.count, .capacity = c.capacity}));
  }
}

TEST(PayloadTest, HeaderFieldsComeFromTheSetOrTheKeptHeader) {
  // kNone and kDefault have field values of their own, and an ordinary colour is stored with red
  // in the lowest byte. kHighlight is written as the system colour it resolves to, so reading
  // returns that plain colour and not kHighlight.
  const struct {
    Colour bkColor;
    std::uint32_t field;
  } backgrounds[] = {
      {colours::kNone, 0xFFFFFFFF},
      {colours::kDefault, 0xFF000000},
      {Rgb(1, 2, 3), 0x00030201},
      {colours::kHighlight, SystemColour(13)},
  };
  for (const auto& b : backgrounds) {
    TImageList set = TestSet(2);
    set.SetBkColor(b.bkColor);
    set.SetAllocBy(6);
    const Bytes payload = WritePayload(set);
    EXPECT_EQ(Get32(payload, 14), b.field);
    EXPECT_EQ(Get16(payload, 8), 6);  // a set without a kept header writes its AllocBy
    EXPECT_EQ(Get16(payload, 18), 0x10FF);
    EXPECT_EQ(payload,
              BuildPayload({.count = 2, .capacity = 3, .growthStep = 6, .background = b.field}));
    TImageList again;
    ReadPayload(again, payload);
    EXPECT_EQ(again.BkColor(), b.field == 0xFFFFFFFF   ? colours::kNone
                               : b.field == 0xFF000000 ? colours::kDefault
                                                       : b.field);
  }

  // These are values a new set would not get: a negative growth step, which must come back signed
  // from its 16-bit field, and flags other than 0x10FF.
  const Bytes kept = BuildPayload(
      {.count = 2, .capacity = 9, .growthStep = -3, .background = 0x00A0B0C0, .flags = 0x10FD});
  TImageList set;
  set.SetAllocBy(12);
  ReadPayload(set, kept);
  EXPECT_EQ(*set.KeptPayloadHeader(), (PayloadHeaderState{9, -3, 0x10FD}));
  EXPECT_EQ(set.AllocBy(), 12);  // the header's growth step is kept aside
  EXPECT_EQ(set.BkColor(), 0x00A0B0C0u);
  // The kept growth step of -3 is written here, not the set's AllocBy of 12.
  EXPECT_EQ(WritePayload(set), kept);
}

TEST(PayloadTest, ReadsFiveBitChannelsIntoTheirTopBits) {
  PayloadSpec spec{.count = 1, .capacity = 1, .w = 8, .h = 4};
  spec.colour = [](int, int x, int y) {
    // Across the 8 x 4 pixels v runs 0, 8, ... 248 while green runs the other way, so all 32
    // five-bit values pass through every channel.
    const auto v = static_cast<std::uint8_t>((8 * y + x) << 3);  // 0 ... 31 in the top bits
    return Rgb(v, static_cast<std::uint8_t>(248 - v), v);
  };
  spec.transparent = [](int, int, int) { return false; };
  TImageList set;
  ReadPayload(set, BuildPayload(spec));
  ASSERT_EQ(set.ImageCount(), 1);
  EXPECT_EQ(set.Width(), 8);
  EXPECT_EQ(set.Height(), 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Colour read = set.ImageAt(0).pixels[static_cast<std::size_t>(8 * y + x)];
      EXPECT_EQ(read & 0xF8F8F8, spec.colour(0, x, y));
    }
  }
  EXPECT_EQ(set.ImageAt(0).pixels[31], Rgb(255, 0, 255));  // 31 fills all eight bits
}

TEST(PayloadTest, TransparentPixelsAreReadAndWrittenBlack) {
  PayloadSpec spec{.count = 1, .capacity = 1};
  Bytes payload = BuildPayload(spec);
  // Put a colour under a transparent pixel (image 0, x = 0, y = 0: stored row 15, column 0).
  PutLittle16(payload, 82 + 128 * 15, 0x7FFF);
  TImageList set;
  ReadPayload(set, payload);
  EXPECT_EQ(set.ImageAt(0).mask[0], 1);
  EXPECT_EQ(set.ImageAt(0).pixels[0], colours::kBlack);
  // The kept capacity of 1 is not above the count, so 2 is written instead. That is still one cell
  // row, and the pixel's offset is the same as in the input.
  EXPECT_EQ(Get16(WritePayload(set), 82 + 128 * 15), 0);
}

TEST(PayloadTest, ReadsOtherDepthsCellSizesAndRowOrders) {
  // Entry i is red i, so the index stored for a pixel equals its red value.
  std::vector<Colour> palette256;
  for (int i = 0; i < 256; ++i) palette256.push_back(Rgb(static_cast<std::uint8_t>(i), 0, 0));
  // pick16 uses the first four entries. Entry 0 is not black, which matters because BuildPayload
  // leaves index 0 under transparent pixels: the reader has to turn them black by the mask.
  const std::vector<Colour> palette16 = {
      Rgb(1, 2, 3), Rgb(9, 9, 9), Rgb(0, 0, 0), Rgb(200, 100, 50), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      Rgb(7, 7, 7)};
  const std::vector<Colour> palette2 = {Rgb(0, 0, 0), Rgb(10, 200, 30)};
  const auto any = [](int i, int x, int y) {
    return Rgb(static_cast<std::uint8_t>(i * 40 + x), static_cast<std::uint8_t>(y), 77);
  };
  const auto red = [](int i, int x, int y) {
    return Rgb(static_cast<std::uint8_t>((i * 64 + x * 8 + y) % 256), 0, 0);
  };
  const auto pick16 = [palette16](int i, int x, int y) {
    return palette16[static_cast<std::size_t>((i + x + y) % 4)];
  };
  const auto pick2 = [palette2](int i, int x, int y) {
    return palette2[static_cast<std::size_t>((i + x * y) % 2)];
  };
  // With 5-pixel cells at 1 bit, the second cell starts inside the first byte of its row, in the
  // image strip as well as in the mask. A capacity equal to the count is valid input here,
  // although the writer does not produce it.
  const struct {
    const char* name;
    PayloadSpec spec;
  } cases[] = {
      {"24 bits", {.count = 5, .capacity = 6, .bits = 24, .colour = any}},
      {"32 bits", {.count = 5, .capacity = 8, .bits = 32, .colour = any}},
      {"8 bits",
       {.count = 3,
        .capacity = 4,
        .w = 8,
        .h = 8,
        .bits = 8,
        .palette = palette256,
        .colour = red}},
      {"4 bits",
       {.count = 4,
        .capacity = 5,
        .w = 6,
        .h = 5,
        .bits = 4,
        .palette = palette16,
        .colour = pick16}},
      {"1 bit",
       {.count = 3,
        .capacity = 3,
        .w = 5,
        .h = 3,
        .bits = 1,
        .palette = palette2,
        .colour = pick2}},
      {"top-down 24 bits", {.count = 5, .capacity = 6, .bits = 24, .topDown = true, .colour = any}},
      {"three cells a row, 12 x 20",
       {.count = 7, .capacity = 7, .w = 12, .h = 20, .columns = 3, .bits = 24, .colour = any}},
      {"one cell a row, 16 bits", {.count = 3, .capacity = 4, .w = 32, .h = 32, .columns = 1}},
  };
  for (const auto& c : cases) {
    TImageList set;
    ReadPayload(set, BuildPayload(c.spec));
    ASSERT_EQ(set.ImageCount(), c.spec.count) << c.name;
    EXPECT_EQ(set.Width(), c.spec.w) << c.name;
    EXPECT_EQ(set.Height(), c.spec.h) << c.name;
    for (int i = 0; i < c.spec.count; ++i) {
      for (int y = 0; y < c.spec.h; ++y) {
        for (int x = 0; x < c.spec.w; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * c.spec.w + x);
          const bool transparent = c.spec.transparent(i, x, y);
          // Sixteen-bit strips lose the low three bits of each channel; the other depths must
          // return the colour exactly.
          const Colour expected = transparent         ? 0
                                  : c.spec.bits == 16 ? c.spec.colour(i, x, y) & 0xF8F8F8
                                                      : c.spec.colour(i, x, y);
          const Colour read = set.ImageAt(i).pixels[at];
          ASSERT_EQ(set.ImageAt(i).mask[at], transparent ? 1 : 0) << c.name << i << x << y;
          ASSERT_EQ(c.spec.bits == 16 ? read & 0xF8F8F8 : read, expected) << c.name << i << x << y;
        }
      }
    }
  }
}

TEST(PayloadTest, ExtraBytesAfterThePayloadAreIgnored) {
  Bytes payload = BuildPayload({.count = 3, .capacity = 4});
  TImageList plain;
  ReadPayload(plain, payload);
  payload.insert(payload.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  TImageList extended;
  ReadPayload(extended, payload);
  ExpectTestImages(extended, 3);
  // Comparing what both sets write also covers the kept header and the background, which
  // ExpectTestImages does not look at.
  EXPECT_EQ(WritePayload(extended), WritePayload(plain));
}

TEST(PayloadTest, AReadReplacesEveryImageAndTakesTheImageSize) {
  TImageList set = TestSet(5);
  // Capacity 9 belongs to the set before the read and must not outlive it.
  set.SetKeptPayloadHeader(PayloadHeaderState{9, 4, 0x10FF});
  ReadPayload(set, BuildPayload({.count = 2, .capacity = 3, .w = 32, .h = 32}));
  EXPECT_EQ(set.Width(), 32);
  EXPECT_EQ(set.Height(), 32);
  ExpectTestImages(set, 2);
  EXPECT_EQ(set.KeptPayloadHeader()->capacity, 3);
}

TEST(PayloadTest, ACurrentPayloadCutShortFailsAndLeavesTheSetEmpty) {
  const Bytes payload = BuildPayload({.count = 3, .capacity = 4});
  const std::size_t trailer = payload.size() - 22;
  // At eight bytes the two leading words are complete. They differ, so even the shortest cut is
  // taken as the current layout and fails with the image list message.
  for (std::size_t length = 8; length < payload.size(); ++length) {
    // 24 x 24 differs from the payload's 16 x 16, so the width check below would notice a size
    // taken over before the read failed.
    TImageList set = TestSet(2, 24, 24);
    const Bytes cut(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
    if (length >= trailer) {
      ReadPayload(set, cut);  // only the trailer is missing: it is never read
      EXPECT_EQ(set.ImageCount(), 3);
      continue;
    }
    ExpectReadFails<EReadError>(set, cut, messages::kImageListReadError,
                                "cut at " + std::to_string(length));
    EXPECT_EQ(set.Width(), 24);  // the image size stays when the read fails
  }
}

TEST(PayloadTest, RefusesMalformedCurrentPayloads) {
  const auto withField16 = [](std::size_t at, std::uint16_t value) {
    Bytes payload = BuildPayload({.count = 3, .capacity = 4});
    PutLittle16(payload, at, value);
    return payload;
  };
  const auto withField32 = [](std::size_t at, std::uint32_t value) {
    Bytes payload = BuildPayload({.count = 3, .capacity = 4});
    PutLittle32(payload, at, value);
    return payload;
  };
  // Capacity 4 means one cell row, so both strips are 64 x 16 and the mask strip starts at byte
  // 2,130.
  const std::size_t mask = 28 + 54 + 128 * 16;
  // Each case changes one field of a valid payload, several by the smallest step that breaks it.
  // Capacity 5 would need a second cell row, image width 65 is one more than the strip's 64, pixel
  // offset 53 falls inside the 54 header bytes, and 61 cuts into the mask's colour table, which
  // ends at 62.
  const struct {
    const char* name;
    Bytes payload;
  } cases[] = {
      {"another version", withField16(2, 0x0102)},
      {"count above the capacity", withField16(4, 5)},
      {"negative count", withField16(4, 0xFFFF)},
      {"capacity beyond the strips", withField16(6, 5)},
      {"image width 0", withField16(10, 0)},
      {"image height too large", withField16(12, TImageList::kMaxImageSide + 1)},
      {"image wider than the strip", withField16(10, 65)},
      {"flags without the mask bit", withField16(18, 0x10FE)},
      {"image strip not BM", withField16(28, 0x4D42 + 1)},
      {"core header", withField32(28 + 14, 12)},
      {"info header past the end", withField32(28 + 14, 0x7FFFFFFF)},
      {"strip width 0", withField32(28 + 18, 0)},
      {"strip height 0", withField32(28 + 22, 0)},
      {"strip too low", withField32(28 + 22, 15)},
      {"strip taller than written", withField32(28 + 22, 17)},
      {"huge strip", withField32(28 + 18, 0x7FFFFFFF)},
      {"two planes", withField16(28 + 26, 2)},
      {"15 bits", withField16(28 + 28, 15)},
      {"bit fields", withField32(28 + 30, 3)},
      {"pixel offset inside the headers", withField32(28 + 10, 53)},
      {"pixel offset past the end", withField32(28 + 10, 0xFFFFFFF0)},
      {"mask strip of 4 bits", withField16(mask + 28, 4)},
      {"mask strip too narrow", withField32(mask + 18, 63)},
      {"mask strip too low", withField32(mask + 22, 15)},
      {"mask strip not BM", withField16(mask, 0)},
      {"mask colour table past the offset", withField32(mask + 10, 61)},
  };
  for (const auto& c : cases) {
    TImageList set = TestSet(1);
    ExpectReadFails<EReadError>(set, c.payload, messages::kImageListReadError, c.name);
  }

  // An 8-bit pixel can name 256 colours, so a stated table size of 257 has to be refused.
  Bytes bigTable =
      BuildPayload({.count = 1, .capacity = 1, .bits = 8, .palette = std::vector<Colour>(256, 0)});
  PutLittle32(bigTable, 28 + 46, 257);
  TImageList set;
  ExpectReadFails<EReadError>(set, bigTable, messages::kImageListReadError, "257 colours");
}

TEST(PayloadTest, WriterRefusesMoreImagesThanTheCountFieldHolds) {
  TImageList set;
  set.SetSize(1, 1);
  const Image image{{0}, {0}};
  // The writer gives a new set a capacity of count + 1. At 32,766 images that is 32,767, the
  // largest signed 16-bit value; with one more image the write must throw. Cells of 1 x 1 keep so
  // many images small.
  for (int i = 0; i < 32766; ++i) set.AddImage(image);
  EXPECT_EQ(Get16(WritePayload(set), 4), 32766);
  set.AddImage(image);
  try {
    WritePayload(set);
    ADD_FAILURE() << "wrote 32767 images";
  } catch (const EWriteError& error) {
    EXPECT_EQ(error.Message(), messages::kImageListWriteError);
  }
}

TEST(PayloadTest, DescribesAWrittenPayloadFromItsHeader) {
  TImageList set = TestSet(3);
  set.SetBkColor(0x00123456);
  const PayloadDescription description = DescribePayload(WritePayload(set));
  EXPECT_EQ(description.layout, PayloadLayout::kCurrent);
  EXPECT_EQ(description.version, 0x0101);
  EXPECT_EQ(description.count, 3);
  // Without a kept header the capacity is count + 1 and the growth step is the set's AllocBy.
  EXPECT_EQ(description.capacity, 4);
  EXPECT_EQ(description.growthStep, set.AllocBy());
  EXPECT_EQ(description.background, 0x00123456u);
  EXPECT_EQ(description.flags, 0x10FF);
  EXPECT_EQ(description.stripDepth, 16);
}

TEST(PayloadTest, DescribesShortAndOlderPayloadsWithWhatTheyHold) {
  // "IL" and two different words, but no room for the rest of the header.
  const PayloadDescription cut = DescribePayload(Bytes{'I', 'L', 1, 1, 3, 0, 4, 0});
  EXPECT_EQ(cut.layout, PayloadLayout::kCurrent);
  // Bytes 6 and 7 are where the capacity would stand, yet it stays unset because the header is
  // incomplete.
  EXPECT_FALSE(cut.capacity);
  EXPECT_FALSE(cut.stripDepth);

  // Two equal words: the older layout, whatever the first two bytes.
  const PayloadDescription equal = DescribePayload(Bytes{'I', 'L', 0, 0, 'I', 'L', 0, 0});
  EXPECT_EQ(equal.layout, PayloadLayout::kOlder);
  // In the older layout the second word is the count. No strip follows it, so there is no depth to
  // report.
  EXPECT_EQ(equal.count, 0x4C49);
  EXPECT_FALSE(equal.stripDepth);

  const PayloadDescription empty = DescribePayload(Bytes{});
  EXPECT_EQ(empty.layout, PayloadLayout::kOlder);
  EXPECT_FALSE(empty.count);
  EXPECT_FALSE(empty.flags);
}
// One 16 x 16 icon holding every channel value comes back in the set's pixel format, and a second
// round changes nothing.
TEST(PayloadTest, ColoursComeBackAsTheSetStoresThem) {
  TImageList set;
  Image image;
  // Since 7 is odd, v * 7 modulo 256 takes each of the 256 values once, as red and green do.
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<std::uint8_t>(value);
    image.pixels.push_back(
        Rgb(v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7)));
  }
  image.mask.assign(256, 0);
  set.AddImage(image);
  TImageList reread;
  ReadPayload(reread, WritePayload(set));
  ASSERT_EQ(reread.ImageCount(), 1);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(reread.ImageAt(0).pixels[i], StoredColour(image.pixels[i])) << i;
  }
  // The first trip may change a colour to what StoredColour predicts; the second starts from such
  // colours and has to leave the whole image, mask included, as it is.
  TImageList again;
  ReadPayload(again, WritePayload(reread));
  EXPECT_EQ(again.ImageAt(0), reread.ImageAt(0));
}

// ---- Images kept in the stored form

struct StoredFormCase {
  const char* name;
  PayloadSpec spec;
  bool stored;  // the width is a multiple of 8: the images stay as the file stores them
};

// GoogleTest finds PrintTo through the argument's type and uses it to show a parameter, so it has
// to stay in the namespace of StoredFormCase.
void PrintTo(const StoredFormCase& row, std::ostream* out) {
  *out << row.name;
}

class StoredFormTest : public testing::TestWithParam<StoredFormCase> {};

// A payload of one row of cells with a colour under a transparent pixel and the unused top bit set
// in an opaque one:
// the stored form writes what the expanded images write, and expands into what a read of 32-bit
// colours gives.
TEST_P(StoredFormTest, WritesAndExpandsAsTheExpandedImages) {
  const PayloadSpec& spec = GetParam().spec;
  Bytes payload = BuildPayload(spec);
  // Targets the first pixel of the last stored row, which is the top row on display. This holds
  // for a single row of cells: at 16 x 16 a stored row is 128 bytes and the offset is 82 + 128 *
  // 15 = 2,002.
  PutLittle16(payload,
              82 + (static_cast<std::size_t>(spec.columns * spec.w * 2 + 3) / 4 * 4) *
                       static_cast<std::size_t>(spec.h - 1),
              0xFFFF);  // image 0, x = 0, y = 0: transparent (TestTransparent)
  PutLittle16(payload, 84, 0x8000 | 0x1234);  // image 0, x = 1, last row: opaque
  TImageList set;
  ReadPayload(set, payload);
  ASSERT_EQ(set.ImageCount(), spec.count);
  EXPECT_EQ(set.StoredImageAt(0) != nullptr, GetParam().stored);
  // This write has to come before ImageAt, which expands the image and drops the stored form;
  // afterwards it would no longer exercise writing from the stored form.
  const Bytes fromStored = WritePayload(set);
  EXPECT_EQ(set.StoredImageAt(0) != nullptr, GetParam().stored) << "the writer expanded it";

  const Image& image = set.ImageAt(0);
  EXPECT_EQ(set.StoredImageAt(0), nullptr);
  EXPECT_EQ(image.mask[0], 1);
  EXPECT_EQ(image.pixels[0], colours::kBlack);
  const std::size_t lastRow = static_cast<std::size_t>(spec.w * (spec.h - 1));
  EXPECT_EQ(image.pixels[lastRow + 1], UnpackPixel(0x1234));
  EXPECT_EQ(WritePayload(set), fromStored);
  // The unused top bit set above is gone, and the 15 colour bits are unchanged.
  EXPECT_EQ(Get16(fromStored, 84), 0x1234);
}

// Widths 16 and 24 start each cell on a whole byte of the mask strip. At width 12 the second cell
// starts halfway through byte 1, and its images are expanded by the read.
INSTANTIATE_TEST_SUITE_P(
    Widths, StoredFormTest,
    testing::Values(
        StoredFormCase{"Icons16", PayloadSpec{.count = 3, .capacity = 4}, true},
        StoredFormCase{"Wide24", PayloadSpec{.count = 3, .capacity = 3, .w = 24, .h = 8}, true},
        StoredFormCase{"Width12Expanded", PayloadSpec{.count = 2, .capacity = 2, .w = 12, .h = 12},
                       false}),
    [](const testing::TestParamInfo<StoredFormCase>& info) {
      return std::string(info.param.name);
    });

// Copies of a set (the history's snapshots) share a stored image: expanding it through one expands
// it for all, once, and the stored form is let go.
TEST(PayloadTest, CopiesShareAStoredImageAndItsExpansion) {
  TImageList set;
  ReadPayload(set, BuildPayload(PayloadSpec{.count = 2, .capacity = 2, .w = 64, .h = 64}));
  const TImageList copy = set;
  const std::size_t storedBytes = set.HeldBytes(0);
  // The limit is half the expanded size. Expanded, a pixel takes at least 5 bytes, 20,480 in all;
  // 16 bits of colour and one mask bit come to 2.125 bytes, or 8,704 for the image.
  EXPECT_LT(storedBytes, 64 * 64 * 5 / 2);
  EXPECT_EQ(set.ImageIdentity(0), copy.ImageIdentity(0));
  EXPECT_EQ(set, copy);
  EXPECT_NE(copy.StoredImageAt(1), nullptr);  // compared in the stored form, not expanded

  // Expansion goes through the copy and the next checks look at the original, so they pass only if
  // both use one shared image.
  const Image& expanded = copy.ImageAt(0);
  EXPECT_EQ(&set.ImageAt(0), &expanded);
  EXPECT_EQ(set.StoredImageAt(0), nullptr);
  EXPECT_GE(set.HeldBytes(0), 64u * 64u * 5u);
  // Expansion is per image: image 1 stays in the stored form.
  EXPECT_NE(set.StoredImageAt(1), nullptr);
  EXPECT_EQ(set, copy);
}

}  // namespace
}  // namespace tavmiro
