/*
 * Builds a whole PNG in memory: the pixels are flattened into rows, compressed, and wrapped with
 * the header and texts in chunks appended to one growing byte vector. EncodePng drives the
 * helpers, and nothing is kept between calls. The order of chunks matters, since PNG wants IHDR
 * first and IEND last. Bad arguments or a zlib failure throw, so a partial picture is never
 * returned.
 */
#include "resources/generator/PngWriter.h"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace tavmiro::art {
namespace {

// Most significant byte first, as PNG stores its integers: 1040 goes out as 00 00 04 10.
void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // An index, not a pointer, because the inserts below may reallocate out. The CRC runs from here,
  // over type and data but not the length.
  std::size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian32(out, static_cast<std::uint32_t>(crc32(0, out.data() + typeStart,
                                                       static_cast<uInt>(out.size() - typeStart))));
}

// The rows as one zlib stream at a fixed level. For a given zlib the bytes depend on nothing but
// the pixels, so builds stay reproducible.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& raw, int level) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(size);
  // size goes in as the buffer's capacity and comes back as the bytes written, to which out is
  // then cut.
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) {
    throw std::runtime_error("EncodePng: zlib could not compress the pixels");
  }
  out.resize(size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Rgba>& pixels,
                                    const std::vector<PngText>& texts, PngCompression compression) {
  if (width < 1 || height < 1 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("EncodePng: pixel count does not match the size");
  }
  // One filter byte, then four per pixel: a 16 x 16 picture has rows of 65 bytes, 1040 in all.
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(height));
  std::uint8_t* at = raw.data();
  const Rgba* pixel = pixels.data();
  for (int y = 0; y < height; ++y) {
    *at++ = 0;  // filter: none
    for (int x = 0; x < width; ++x, ++pixel) {
      *at++ = pixel->red;
      *at++ = pixel->green;
      *at++ = pixel->blue;
      *at++ = pixel->alpha;
    }
  }
  std::vector<std::uint8_t> header;
  PutBigEndian32(header, static_cast<std::uint32_t>(width));
  PutBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  for (const auto& [key, text] : texts) {
    if (key.empty() || key.size() > 79) throw std::invalid_argument("EncodePng: text key size");
    std::vector<std::uint8_t> entry(key.begin(), key.end());
    // The zero ends the key; the text has no terminator and runs to the chunk's end.
    entry.push_back(0);
    entry.insert(entry.end(), text.begin(), text.end());
    PutChunk(png, "tEXt", entry);
  }
  const int level =
      compression == PngCompression::kSmallest ? Z_BEST_COMPRESSION : Z_DEFAULT_COMPRESSION;
  PutChunk(png, "IDAT", Compressed(raw, level));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace tavmiro::art
