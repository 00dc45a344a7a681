// The build-time PNG writer: chunks with valid checksums, rows that inflate back to the pixels,
// and real compression (the installed application icons are a few kilobytes, not hundreds).

#include "resources/generator/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "resources/Resources.h"

namespace tavmiro::art {
namespace {

// Each byte is widened before its shift, since shifting a promoted int by 24 could reach the sign
// bit. The caller must make sure that four bytes exist at the offset.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rows;  // as stored: a filter byte, then RGBA, for each row
  // Compressed bytes summed over the IDAT chunks, without their lengths, types and checksums.
  std::size_t idatBytes = 0;
};

// Walks the chunks (checking each checksum) and inflates the image data.
DecodedPng Decode(std::span<const std::uint8_t> png) {
  DecodedPng decoded;
  std::vector<std::uint8_t> compressed;
  // The first chunk starts after the eight-byte signature.
  std::size_t at = 8;
  // A chunk without data still takes 12 bytes: four each for length, type and checksum.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian32(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                           png.begin() + static_cast<std::ptrdiff_t>(at) + 8);
    const std::uint8_t* data = png.data() + at + 8;
    // The checksum covers the type and the data but not the length field, hence four bytes more
    // than length.
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, length + 4));
    EXPECT_EQ(BigEndian32(png, at + 8 + length), crc) << type;
    if (type == "IHDR") {
      decoded.width = static_cast<int>(BigEndian32(png, at + 8));
      decoded.height = static_cast<int>(BigEndian32(png, at + 12));
    } else if (type == "IDAT") {
      // The IDAT chunks together hold one zlib stream, so their data is joined in file order
      // before inflating.
      compressed.insert(compressed.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Fails if stray bytes follow the last chunk or if a length runs past the end.
  EXPECT_EQ(at, png.size());
  decoded.idatBytes = compressed.size();
  // One filter byte and four bytes a pixel: a 3 by 2 picture needs 2 * (1 + 12) = 26 bytes.
  uLongf size = static_cast<uLongf>(decoded.height) * (1 + 4 * static_cast<uLongf>(decoded.width));
  decoded.rows.resize(size);
  // The size goes in as the room available and comes back as the bytes written. Too much data
  // fails here, too little at the next check.
  EXPECT_EQ(uncompress(decoded.rows.data(), &size, compressed.data(),
                       static_cast<uLong>(compressed.size())),
            Z_OK);
  EXPECT_EQ(size, decoded.rows.size());
  return decoded;
}

TEST(PngWriterTest, RowsInflateBackToThePixels) {
  std::vector<Rgba> pixels;
  for (int i = 0; i < 6; ++i) {
    pixels.push_back({static_cast<std::uint8_t>(40 * i), 7, 200, static_cast<std::uint8_t>(i)});
  }
  const std::vector<std::uint8_t> png = EncodePng(3, 2, pixels);
  const DecodedPng decoded = Decode(png);
  EXPECT_EQ(decoded.width, 3);
  EXPECT_EQ(decoded.height, 2);
  // Each of the two lines of pixels begins with filter byte 0, so the colour bytes are stored
  // unchanged. Pixel 4, for example, is 160, 7, 200, 4.
  const std::vector<std::uint8_t> rows = {0, 0,   7, 200, 0, 40,  7, 200, 1, 80,  7, 200, 2,
                                          0, 120, 7, 200, 3, 160, 7, 200, 4, 200, 7, 200, 5};
  EXPECT_EQ(decoded.rows, rows);
}

TEST(PngWriterTest, PlainPictureIsCompressed) {
  const std::vector<std::uint8_t> png =
      EncodePng(256, 256, std::vector<Rgba>(256 * 256, Rgba{10, 20, 30, 255}));
  // The rows take 256 * 1025 = 262,400 bytes before compression, so a writer that only stored them
  // would fail.
  EXPECT_LT(png.size(), 2000u);
  EXPECT_EQ(Decode(png).rows.size(), 256u * 1025u);
}

// The installed 256-pixel icon is the 32-pixel art scaled 8 times, and small.
TEST(PngWriterTest, InstalledLargeIconIsTheSmallArtScaledUp) {
  std::ifstream in(TAVMIRO_BINARY_DIR "/resources/generated/tavmiro-256.png", std::ios::binary);
  ASSERT_TRUE(in) << "the generated icons are missing";
  const std::vector<std::uint8_t> large((std::istreambuf_iterator<char>(in)), {});
  EXPECT_LT(large.size(), 16u * 1024u);
  const DecodedPng big = Decode(large);
  const DecodedPng small = Decode(resources::AppIconPng(32));
  ASSERT_EQ(big.width, 256);
  ASSERT_EQ(small.width, 32);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // A row of the small picture takes 1 + 4 * 32 = 129 bytes. For x = 9, y = 17 the source is
      // column 1 of row 2, at 2 * 129 + 1 + 4 = 263.
      const std::size_t from = static_cast<std::size_t>(y / 8) * 129 + 1 + 4 * (x / 8);
      const std::size_t to = static_cast<std::size_t>(y) * 1025 + 1 + 4 * x;
      // Stored bytes are compared without undoing any filter, which works because both pictures
      // are expected to use filter 0.
      ASSERT_TRUE(std::equal(big.rows.begin() + static_cast<std::ptrdiff_t>(to),
                             big.rows.begin() + static_cast<std::ptrdiff_t>(to + 4),
                             small.rows.begin() + static_cast<std::ptrdiff_t>(from)))
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tavmiro::art
