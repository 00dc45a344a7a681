#pragma once
// The icon set's own pixel format: 5 bits per channel. The payload stores every image in it, and
// the pixel editor draws only colours it keeps, so that a drawing shows what a saved set shows.
//
// Both conversions are defined here, in the header, so that the payload's loops over millions of
// pixels compile them inline into plain shifts and masks.

#include <cstdint>

#include "graphics/Colour.h"

namespace tavmiro {

namespace packing {
// A 5-bit channel as 8 bits: its top five bits are the value, the low three repeat its top bits.
constexpr std::uint32_t Widen5(std::uint32_t value) {
  value &= 0x1F;
  return (value << 3) | (value >> 2);
}
}  // namespace packing

// One pixel as the set stores it: red in bits 10-14, green in 5-9, blue in 0-4; the low three
// bits of each channel are dropped. Unpacking widens each channel again by repeating its top bits
// in its low three.
constexpr std::uint16_t PackPixel(Colour colour) {
  return static_cast<std::uint16_t>(((Red(colour) >> 3) << 10) | ((Green(colour) >> 3) << 5) |
                                    (Blue(colour) >> 3));
}
constexpr Colour UnpackPixel(std::uint16_t pixel) {
  return packing::Widen5(pixel >> 10) | packing::Widen5(pixel >> 5) << 8 |
         packing::Widen5(pixel) << 16;
}
// A plain colour as an icon set file gives it back after a save and a reopen.
constexpr Colour StoredColour(Colour colour) {
  return UnpackPixel(PackPixel(colour));
}

}  // namespace tavmiro
