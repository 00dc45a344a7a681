#pragma once
// A minimal PNG encoder: 8-bit RGBA, no filtering, the rows compressed by zlib at level 9, and
// short text entries (tEXt). Enough for icons and sprite sheets, and for a given zlib the output
// depends on nothing but the pixels and the texts. The build's art and the tool's exports use it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavmiro::art {

struct Rgba {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

// A tEXt entry: a key of 1 to 79 Latin-1 characters, then its text.
using PngText = std::pair<std::string, std::string>;

// How hard zlib works: the smallest output for the build's small art, or zlib's usual balance
// for pictures made while the user waits (a sheet of large icons).
enum class PngCompression { kSmallest, kBalanced };

// pixels: width x height, row-major, top row first. The texts come before the pixels, in order.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<Rgba>& pixels,
                                    const std::vector<PngText>& texts = {},
                                    PngCompression compression = PngCompression::kSmallest);

}  // namespace tavmiro::art
