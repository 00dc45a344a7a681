#pragma once
// Writes uncompressed bitmap files (graphics/BmpFormat.h): a 14-byte file header, a 40-byte info
// header, the colour table (blue, green, red, 0 per entry) and the rows bottom-up, each padded to
// a multiple of 4 bytes. The window writes clipboard and dropped images this way before reading
// them back through the bitmap file reader; the image list's strips are such files too.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graphics/Colour.h"

namespace tavmiro {

// `fillRow(y, row)` writes the pixels of row y (0 = top) packed at bitsPerPixel, leftmost pixel
// in the top bits; `row` holds the padded row length and arrives zeroed.
std::vector<std::uint8_t> WriteBitmapFile(
    int width, int height, int bitsPerPixel, std::span<const Colour> colourTable,
    const std::function<void(int y, std::span<std::uint8_t> row)>& fillRow);

// The fields of the two headers that a writer chooses; the rest is fixed: one plane, no
// compression, no resolution, no important colours.
struct BitmapHeaderFields {
  std::uint32_t fileSize = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // positive: bottom row first
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t coloursUsed = 0;
};

// Writes the file header and a 40-byte info header over the first 54 bytes of `out`, which
// arrive zeroed.
void PutBitmapHeaders(std::span<std::uint8_t> out, const BitmapHeaderFields& fields);

}  // namespace tavmiro
