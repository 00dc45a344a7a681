#include "iconset/ColourPacking.h"

namespace tavmiro {
namespace {

// A 5-bit channel as 8 bits: its top five bits are the value, the low three repeat its top bits.
std::uint8_t Widen5(unsigned value) {
  value &= 0x1F;
  return static_cast<std::uint8_t>((value << 3) | (value >> 2));
}

}  // namespace

std::uint16_t PackPixel(Colour colour) {
  return static_cast<std::uint16_t>(((Red(colour) >> 3) << 10) | ((Green(colour) >> 3) << 5) |
                                    (Blue(colour) >> 3));
}

Colour UnpackPixel(std::uint16_t pixel) {
  return Rgb(Widen5(pixel >> 10), Widen5(pixel >> 5), Widen5(pixel));
}

Colour StoredColour(Colour colour) {
  return UnpackPixel(PackPixel(colour));
}

}  // namespace tavmiro
