#pragma once
// The icon set's own pixel format: 5 bits per channel, and its masks: one bit per pixel. The
// payload stores every image in it, and the pixel editor draws only colours it keeps, so that a
// drawing shows what a saved set shows.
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

// Eight mask bytes (0 opaque, anything else transparent) as one byte of mask bits, the first in
// the top bit, and back: the bytes are taken as one 64-bit word (byte k in bits 8k to 8k+7,
// whatever the machine's byte order), each made 0 or 1, and a multiplication gathers bit 8k of
// the word into bit 7 - k of the top byte (no two products meet there, and none carries into it).
namespace packing {
constexpr std::uint64_t kLowBits = 0x0101010101010101;
constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7F;
}  // namespace packing

inline std::uint8_t PackMaskByte(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  for (unsigned k = 0; k < 8; ++k) word |= std::uint64_t{bytes[k]} << (8 * k);
  // A byte's top bit after adding 0x7F to its low seven bits, or its own top bit: not zero.
  word = ((((word & packing::kLowSevenBits) + packing::kLowSevenBits) | word) >> 7) &
         packing::kLowBits;
  return static_cast<std::uint8_t>((word * 0x8040201008040201) >> 56);
}

// Byte k of `out` becomes bit 7 - k of the mask bits: the bits copied into every byte, byte k
// keeps only its own bit, and adding 0x7F makes that bit the byte's top bit.
inline void SpreadMaskByte(std::uint8_t bits, std::uint8_t* out) {
  std::uint64_t word = (bits * packing::kLowBits) & 0x0102040810204080;
  word = ((word + packing::kLowSevenBits) >> 7) & packing::kLowBits;
  for (unsigned k = 0; k < 8; ++k) out[k] = static_cast<std::uint8_t>(word >> (8 * k));
}

}  // namespace tavmiro
