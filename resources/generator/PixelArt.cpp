/*
 * Parses the palette and art text files into colours and square blocks, and turns a block into
 * pixels and a mask. The palette has to be loaded first, because LoadBlocks checks each pixel
 * character against it; ToImage then looks colours up without a check of its own. CheckSequence is
 * a separate step, so a file whose blocks are numbered some other way can still be loaded. Faults
 * are thrown as ArtError, and the first one ends the load.
 */
#include "resources/generator/PixelArt.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace tavmiro::art {
namespace {

std::vector<std::string> LoadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ArtError(path + ": cannot be opened");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // A file with CRLF line ends would otherwise give rows one character too long where only the
    // LF is stripped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Where(const std::string& path, std::size_t index) {
  return path + ":" + std::to_string(index + 1);
}

bool IsBlankOrComment(const std::string& line) {
  std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

int ParseNumber(const std::string& text, const std::string& where) {
  // Six digits at most keep std::stoi within an int; the digit test below also refuses signs and
  // spaces.
  if (text.empty() || text.size() > 6) throw ArtError(where + ": bad number '" + text + "'");
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      throw ArtError(where + ": bad number '" + text + "'");
    }
  }
  return std::stoi(text);
}

}  // namespace

Palette LoadPalette(const std::string& path) {
  Palette palette;
  std::vector<std::string> lines = LoadLines(path);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsBlankOrComment(lines[i])) continue;
    std::istringstream fields(lines[i]);
    std::string key;
    std::string hex;
    fields >> key >> hex;
    bool hexOk =
        hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (key.size() != 1 || !hexOk) {
      throw ArtError(Where(path, i) + ": expected '<character> <RRGGBB> <name>'");
    }
    char c = key[0];
    // These characters have a meaning of their own in the art: '.' is transparent, '#' opens a
    // comment, and a '[' after a block is taken for the next heading.
    if (c == kTransparent || c == '#' || c == '[' || std::isspace(static_cast<unsigned char>(c))) {
      throw ArtError(Where(path, i) + ": '" + key + "' cannot name a colour");
    }
    if (palette.contains(c)) throw ArtError(Where(path, i) + ": '" + key + "' defined twice");
    unsigned long rgb = std::stoul(hex, nullptr, 16);
    // Each cast keeps the low byte of the shifted value: 202028 gives 0x20, 0x20 and 0x28.
    palette[c] = Rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                     static_cast<std::uint8_t>(rgb));
  }
  if (palette.empty()) throw ArtError(path + ": no colours");
  return palette;
}

// A size line holds for the blocks after it until the next one, so one file can mix sizes. The
// index i moves past a whole block at a time.
std::vector<Block> LoadBlocks(const std::string& path, const Palette& palette) {
  std::vector<std::string> lines = LoadLines(path);
  std::vector<Block> blocks;
  int size = 0;
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (IsBlankOrComment(line)) {
      ++i;
      continue;
    }
    if (line.rfind("size ", 0) == 0) {
      size = ParseNumber(line.substr(5), Where(path, i));
      if (size < 1 || size > 256) throw ArtError(Where(path, i) + ": size out of range");
      ++i;
      continue;
    }
    std::size_t close = line.find(']');
    if (line[0] != '[' || close == std::string::npos) {
      throw ArtError(Where(path, i) + ": expected '[<number>] <description>', got '" + line + "'");
    }
    if (size == 0) throw ArtError(Where(path, i) + ": block before any 'size' line");
    Block block;
    block.source = Where(path, i);
    // For "[12] disk" the bracket closes at 3, so the two characters from 1 on, "12", are the
    // number.
    block.number = ParseNumber(line.substr(1, close - 1), block.source);
    std::size_t text = line.find_first_not_of(' ', close + 1);
    if (text == std::string::npos) throw ArtError(block.source + ": block without a description");
    block.description = line.substr(text);
    block.size = size;
    ++i;
    // Rows are taken as they stand, with no skipping of blanks or comments: an empty line inside a
    // block is a row of the wrong length.
    for (int row = 0; row < size; ++row, ++i) {
      if (i >= lines.size())
        throw ArtError(block.source + ": block ends after " + std::to_string(row) + " rows");
      const std::string& pixels = lines[i];
      if (static_cast<int>(pixels.size()) != size) {
        throw ArtError(Where(path, i) + ": row is " + std::to_string(pixels.size()) +
                       " characters long, expected " + std::to_string(size));
      }
      for (std::size_t x = 0; x < pixels.size(); ++x) {
        if (pixels[x] != kTransparent && !palette.contains(pixels[x])) {
          throw ArtError(Where(path, i) + ": unknown colour character '" +
                         std::string(1, pixels[x]) + "' in column " + std::to_string(x + 1));
        }
      }
      block.rows.push_back(pixels);
    }
    // Looks only at the line straight after the block. Without this, a surplus row would go round
    // the loop and be reported as a malformed heading instead.
    if (i < lines.size() && !IsBlankOrComment(lines[i]) && lines[i][0] != '[' &&
        lines[i].rfind("size ", 0) != 0) {
      throw ArtError(Where(path, i) + ": block has more than " + std::to_string(size) + " rows");
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Numbers are compared before the count, so a gap is reported where it occurs: 0, 1, 3 fails at
// [3] where [2] was expected. Blocks missing from the end show up only in the count.
void CheckSequence(const std::vector<Block>& blocks, int count, int size) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].number != static_cast<int>(i)) {
      throw ArtError(blocks[i].source + ": block [" + std::to_string(blocks[i].number) +
                     "] where [" + std::to_string(i) + "] was expected");
    }
    if (blocks[i].size != size) {
      throw ArtError(blocks[i].source + ": block is " + std::to_string(blocks[i].size) +
                     " pixels square, expected " + std::to_string(size));
    }
  }
  if (static_cast<int>(blocks.size()) != count) {
    throw ArtError("expected " + std::to_string(count) + " blocks, found " +
                   std::to_string(blocks.size()));
  }
}

// Pixels and mask grow in step, row by row from the top, so one index serves both. A character
// missing from the palette makes at() throw.
Image ToImage(const Block& block, const Palette& palette) {
  Image image;
  for (const std::string& row : block.rows) {
    for (char c : row) {
      bool transparent = c == kTransparent;
      image.pixels.push_back(transparent ? colours::kBlack : palette.at(c));
      image.mask.push_back(transparent ? 1 : 0);
    }
  }
  return image;
}

}  // namespace tavmiro::art
