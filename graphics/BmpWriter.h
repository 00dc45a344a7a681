#pragma once
// Writes an uncompressed bitmap file in memory: a 14-byte file header, a 40-byte info header, the
// colour table (blue, green, red, 0 per entry) and the rows bottom-up, each padded to a multiple
// of 4 bytes. The window writes clipboard and dropped images this way before reading them back
// through the bitmap file reader.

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

}  // namespace tavmiro
