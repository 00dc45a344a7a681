#pragma once
// The icon set's own pixel format: 5 bits per channel. The payload stores every image in it, and
// the pixel editor draws only colours it keeps, so that a drawing shows what a saved set shows.

#include <cstdint>

#include "graphics/Colour.h"

namespace tavmiro {

// One pixel as the set stores it: red in bits 10-14, green in 5-9, blue in 0-4; the low three
// bits of each channel are dropped. Unpacking widens each channel again by repeating its top bits
// in its low three.
std::uint16_t PackPixel(Colour colour);
Colour UnpackPixel(std::uint16_t pixel);
// A plain colour as an icon set file gives it back after a save and a reopen.
Colour StoredColour(Colour colour);

}  // namespace tavmiro
