#include "graphics/Colour.h"

#include <array>
#include <cmath>

namespace tavmiro {
namespace {

// A classic grey desktop, used until the window installs the desktop's own palette.
std::array<Colour, colours::kSystemColourCount>& SystemPalette() {
  static std::array<Colour, colours::kSystemColourCount> palette = {
      Rgb(0xC8, 0xC8, 0xC8),  // scroll bar
      Rgb(0x00, 0x00, 0x00),  // background
      Rgb(0x99, 0xB4, 0xD1),  // active caption
      Rgb(0xBF, 0xCD, 0xDB),  // inactive caption
      Rgb(0xF0, 0xF0, 0xF0),  // menu
      Rgb(0xFF, 0xFF, 0xFF),  // window
      Rgb(0x64, 0x64, 0x64),  // window frame
      Rgb(0x00, 0x00, 0x00),  // menu text
      Rgb(0x00, 0x00, 0x00),  // window text
      Rgb(0x00, 0x00, 0x00),  // caption text
      Rgb(0xB4, 0xB4, 0xB4),  // active border
      Rgb(0xF4, 0xF7, 0xFC),  // inactive border
      Rgb(0xAB, 0xAB, 0xAB),  // application workspace
      Rgb(0x00, 0x78, 0xD7),  // highlight
      Rgb(0xFF, 0xFF, 0xFF),  // highlight text
      Rgb(0xF0, 0xF0, 0xF0),  // button face
      Rgb(0xA0, 0xA0, 0xA0),  // button shadow
      Rgb(0x6D, 0x6D, 0x6D),  // grey text
      Rgb(0x00, 0x00, 0x00),  // button text
      Rgb(0x00, 0x00, 0x00),  // inactive caption text
      Rgb(0xFF, 0xFF, 0xFF),  // button highlight
      Rgb(0x69, 0x69, 0x69),  // 3-D dark shadow
      Rgb(0xE3, 0xE3, 0xE3),  // 3-D light
      Rgb(0x00, 0x00, 0x00),  // info text
      Rgb(0xFF, 0xFF, 0xE1),  // info background
  };
  return palette;
}

}  // namespace

Colour SystemColour(int index) {
  if (index < 0 || index >= colours::kSystemColourCount) return colours::kBlack;
  return SystemPalette()[static_cast<std::size_t>(index)];
}

void SetSystemColour(int index, Colour plain) {
  if (index < 0 || index >= colours::kSystemColourCount) return;
  SystemPalette()[static_cast<std::size_t>(index)] = plain & 0x00FFFFFF;
}

Colour ResolveColour(Colour colour) {
  if (!IsSystemColour(colour)) return colour;
  return SystemColour(static_cast<int>(colour & 0xFF));
}

namespace {

// sRGB channel (0 ... 255) to linear light (0 ... 1).
double LinearChannel(std::uint8_t value) {
  const double channel = value / 255.0;
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Colour colour) {
  return 0.2126 * LinearChannel(Red(colour)) + 0.7152 * LinearChannel(Green(colour)) +
         0.0722 * LinearChannel(Blue(colour));
}

}  // namespace

Colour ContrastingTextColour(Colour background) {
  // Contrast ratios (lighter + 0.05) / (darker + 0.05) against white (luminance 1) and black (0);
  // on a tie black stays, as the window text usually is.
  const double luminance = RelativeLuminance(background);
  const double againstWhite = 1.05 / (luminance + 0.05);
  const double againstBlack = (luminance + 0.05) / 0.05;
  return againstWhite > againstBlack ? colours::kWhite : colours::kBlack;
}

}  // namespace tavmiro
