#pragma once
// Canvases written as text for the drawing tests: one string per row, one character per pixel.
//   .  transparent     k black     w white     r red     g green     b blue     y yellow
//   q  a colour the icon set file cannot keep exactly (0x12, 0x34, 0x56)
// Every other letter names a stored colour as well, so a test can see drawn colours as letters.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editing/IconCanvas.h"

namespace tavmiro::test {

inline constexpr Colour kUnstoredColour = Rgb(0x12, 0x34, 0x56);

inline const std::map<char, Colour>& ArtColours() {
  static const std::map<char, Colour> colours = {
      {'.', kTransparent},          {'k', colours::kBlack},       {'w', colours::kWhite},
      {'r', Rgb(0xFF, 0x00, 0x00)}, {'g', Rgb(0x00, 0xFF, 0x00)}, {'b', Rgb(0x00, 0x00, 0xFF)},
      {'y', Rgb(0xFF, 0xFF, 0x00)}, {'q', kUnstoredColour},
  };
  return colours;
}

inline IconCanvas CanvasOf(const std::vector<std::string>& rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height == 0 ? 0 : static_cast<int>(rows[0].size());
  IconCanvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      canvas.Set({x, y}, ArtColours().at(c));
    }
  }
  return canvas;
}

// A 16 x 16 canvas, transparent except for the rows given by number.
inline IconCanvas Canvas16(std::initializer_list<std::pair<int, std::string>> rows) {
  std::vector<std::string> art(16, std::string(16, '.'));
  for (const auto& [y, row] : rows) art[static_cast<std::size_t>(y)] = row;
  return CanvasOf(art);
}

// The canvas as text; a colour without a letter shows as '?'.
inline std::string ArtOf(const IconCanvas& canvas) {
  std::string text;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      char letter = '?';
      for (const auto& [c, colour] : ArtColours()) {
        if (colour == canvas.At({x, y})) letter = c;
      }
      text += letter;
    }
    text += '\n';
  }
  return text;
}

}  // namespace tavmiro::test
