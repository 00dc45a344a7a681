#pragma once
// Text pixel art: a shared palette (one character per colour, '.' transparent) and art files
// made of numbered square blocks, one row of characters per pixel row.
//
// Palette file:             Art file:
//   # comment                 # comment
//   k 202028 outline          size 16
//   w FFFFFF white            [0] what the picture shows
//                             ................   (size rows of size characters)
//
// Anything malformed (a row of the wrong length, an unknown character, a block cut short) is an
// error that names the file and line, so a broken picture stops the build.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "iconset/ImageList.h"

namespace tavmiro::art {

class ArtError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr char kTransparent = '.';

using Palette = std::map<char, Colour>;

struct Block {
  int number = 0;
  std::string description;
  int size = 0;
  std::vector<std::string> rows;
  std::string source;  // "file:line" of the block's heading, for messages
};

Palette LoadPalette(const std::string& path);
// Every block of the file, each checked against the palette.
std::vector<Block> LoadBlocks(const std::string& path, const Palette& palette);
// The blocks must be numbered 0, 1, 2 ... count - 1 and all of the given size.
void CheckSequence(const std::vector<Block>& blocks, int count, int size);

// A block as an icon-set image: '.' transparent (stored black), other characters opaque.
Image ToImage(const Block& block, const Palette& palette);

}  // namespace tavmiro::art
