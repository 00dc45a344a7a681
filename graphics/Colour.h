#pragma once
// Colour values: 32 bits. A plain colour holds red in the low byte, then green, then blue, with
// the top byte 0. 0x80000000 + n names system colour n of the desktop.

#include <cstdint>

namespace tavmiro {

using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour kBlack = 0x00000000;
inline constexpr Colour kWhite = 0x00FFFFFF;
inline constexpr Colour kNone = 0x1FFFFFFF;     // no colour at all
inline constexpr Colour kDefault = 0x20000000;  // the default colour
inline constexpr Colour kOutside =
    0xFFFFFFFF;  // a pixel read outside a bitmap; "no transparent colour"
inline constexpr Colour kSystemBase = 0x80000000;
inline constexpr int kSystemColourCount = 25;
inline constexpr Colour kWindowText = kSystemBase + 8;
inline constexpr Colour kHighlight = kSystemBase + 13;
inline constexpr Colour kHighlightText = kSystemBase + 14;
inline constexpr Colour kButtonFace = kSystemBase + 15;
}  // namespace colours

constexpr Colour Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Colour{red} | (Colour{green} << 8) | (Colour{blue} << 16);
}
namespace colours {
// The face of Quenlar's tool-bar buttons, behind its icons: half-transparent pixels of a picture
// are blended over it, and the icon editor previews icons on it.
inline constexpr Colour kMatte = Rgb(0xF0, 0xF0, 0xF0);
}  // namespace colours

constexpr std::uint8_t Red(Colour colour) {
  return colour & 0xFF;
}
constexpr std::uint8_t Green(Colour colour) {
  return (colour >> 8) & 0xFF;
}
constexpr std::uint8_t Blue(Colour colour) {
  return (colour >> 16) & 0xFF;
}

constexpr bool IsSystemColour(Colour colour) {
  return (colour & 0xFF000000) == colours::kSystemBase;
}

// The desktop's current plain colour for system colour n (0 ... 24). The window installs the
// desktop's palette at start; until then a classic grey desktop palette stands in.
Colour SystemColour(int index);
void SetSystemColour(int index, Colour plain);

// A system colour becomes its current plain colour (unknown system colours are black); any other
// value is returned unchanged.
Colour ResolveColour(Colour colour);

// Black or white, whichever stands out more against the plain colour (by contrast of relative
// luminance): text on a dark background is drawn white, on a light one black.
Colour ContrastingTextColour(Colour background);

}  // namespace tavmiro
