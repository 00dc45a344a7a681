#pragma once
// A minimal PNG encoder: 8-bit RGBA, no filtering, the rows compressed by zlib at level 9.
// Enough for small icons, and for a given zlib the output depends on nothing but the pixels.

#include <cstdint>
#include <vector>

namespace tavmiro::art {

struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

// pixels: width x height, row-major, top row first.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Rgba>& pixels);

}  // namespace tavmiro::art
