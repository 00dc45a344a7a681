// Build step: turns the text pixel art of resources/ into the program's built-in data.
//
//   tavmiro_resource_generator <palette> <icons> <buttons> <app-icon> <out.cpp> <png-dir>
//
// Writes <out.cpp> with the two image-list payloads and the window icon PNGs as byte arrays, and
// <png-dir>/tavmiro-<size>.png for installation. Any fault in the art ends with a message and a
// non-zero exit status, which fails the build.

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/generator/PixelArt.h"
#include "resources/generator/PngWriter.h"
#include "storage/Payload.h"

namespace tavmiro::art {
namespace {

constexpr int kIconSize = 16;
constexpr int kIconCount = 87;
constexpr int kIconCapacity = 89;
constexpr std::size_t kIconPayloadSize = 50214;
constexpr int kButtonCount = 7;
constexpr int kButtonCapacity = 10;
constexpr std::size_t kButtonPayloadSize = 6694;
// Window icon sizes drawn in the art; the largest installed size is the 32-pixel art scaled up.
constexpr std::array<int, 3> kAppIconSizes = {16, 32, 48};
constexpr int kLargeAppIconSize = 256;
constexpr int kLargeAppIconSource = 32;

std::vector<std::uint8_t> MakePayload(const std::vector<Block>& blocks, const Palette& palette,
                                      int capacity) {
  TImageList set;
  for (const Block& block : blocks) set.AddImage(ToImage(block, palette));
  set.SetKeptPayloadHeader(PayloadHeaderState{capacity, 4, 0x10FF});
  return WritePayload(set);
}

void CheckPayloadSize(const std::vector<std::uint8_t>& payload, std::size_t expected,
                      const std::string& what) {
  if (payload.size() != expected) {
    throw ArtError(what + " payload is " + std::to_string(payload.size()) + " bytes, expected " +
                   std::to_string(expected));
  }
}

std::vector<Rgba> ToRgba(const Block& block, const Palette& palette, int scale) {
  int side = block.size * scale;
  std::vector<Rgba> pixels(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      char c = block.rows[y / scale][x / scale];
      if (c == kTransparent) continue;
      Colour colour = palette.at(c);
      pixels[static_cast<std::size_t>(y) * side + x] = {Red(colour), Green(colour), Blue(colour),
                                                        255};
    }
  }
  return pixels;
}

void SaveFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw ArtError(path + ": cannot be written");
}

void SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  SaveFile(path, std::string(bytes.begin(), bytes.end()));
}

void PutArray(std::ostringstream& out, const std::string& name,
              const std::vector<std::uint8_t>& bytes) {
  out << "constexpr std::uint8_t " << name << "[" << bytes.size() << "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
    out << hex;
  }
  out << "\n};\n\n";
}

int Run(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: " << argv[0]
              << " <palette> <icons> <buttons> <app-icon> <out.cpp> <png-dir>\n";
    return 2;
  }
  Palette palette = LoadPalette(argv[1]);

  std::vector<Block> icons = LoadBlocks(argv[2], palette);
  CheckSequence(icons, kIconCount, kIconSize);
  std::vector<Block> buttons = LoadBlocks(argv[3], palette);
  CheckSequence(buttons, kButtonCount, kIconSize);
  for (const std::string& row : buttons[0].rows) {
    if (row.find_first_not_of(kTransparent) != std::string::npos) {
      throw ArtError(buttons[0].source + ": button picture 0 must be fully transparent");
    }
  }
  std::vector<std::uint8_t> iconPayload = MakePayload(icons, palette, kIconCapacity);
  CheckPayloadSize(iconPayload, kIconPayloadSize, "default icon");
  std::vector<std::uint8_t> buttonPayload = MakePayload(buttons, palette, kButtonCapacity);
  CheckPayloadSize(buttonPayload, kButtonPayloadSize, "button picture");

  std::vector<Block> appIcon = LoadBlocks(argv[4], palette);
  std::ostringstream source;
  source
      << "// Made by tavmiro_resource_generator from the pixel art in resources/. Do not edit.\n\n"
      << "#include \"resources/Resources.h\"\n\nnamespace tavmiro::resources {\nnamespace {\n\n";
  PutArray(source, "kDefaultIcons", iconPayload);
  PutArray(source, "kButtonPictures", buttonPayload);
  std::string pngDir = argv[6];
  for (int size : kAppIconSizes) {
    const Block* found = nullptr;
    for (const Block& block : appIcon) {
      if (block.number == size) found = &block;
    }
    if (found == nullptr || found->size != size) {
      throw ArtError(std::string(argv[4]) + ": needs a block [" + std::to_string(size) +
                     "] of size " + std::to_string(size));
    }
    std::vector<std::uint8_t> png = EncodePng(size, size, ToRgba(*found, palette, 1));
    PutArray(source, "kAppIcon" + std::to_string(size), png);
    SaveBytes(pngDir + "/tavmiro-" + std::to_string(size) + ".png", png);
    if (size == kLargeAppIconSource) {
      int scale = kLargeAppIconSize / size;
      SaveBytes(pngDir + "/tavmiro-" + std::to_string(kLargeAppIconSize) + ".png",
                EncodePng(kLargeAppIconSize, kLargeAppIconSize, ToRgba(*found, palette, scale)));
    }
  }
  if (appIcon.size() != kAppIconSizes.size()) {
    throw ArtError(std::string(argv[4]) + ": expected exactly the blocks [16], [32] and [48]");
  }
  source << "}  // namespace\n\n"
         << "std::span<const std::uint8_t> DefaultIconsPayload() { return kDefaultIcons; }\n\n"
         << "std::span<const std::uint8_t> ButtonPicturesPayload() { return kButtonPictures; }\n\n"
         << "std::span<const std::uint8_t> AppIconPng(int size) {\n"
         << "  switch (size) {\n";
  for (int size : kAppIconSizes) {
    source << "    case " << size << ":\n      return kAppIcon" << size << ";\n";
  }
  source << "    default:\n      return {};\n  }\n}\n\n}  // namespace tavmiro::resources\n";
  SaveFile(argv[5], source.str());
  return 0;
}

}  // namespace
}  // namespace tavmiro::art

int main(int argc, char** argv) {
  try {
    return tavmiro::art::Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
}
