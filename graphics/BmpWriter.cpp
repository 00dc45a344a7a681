#include "graphics/BmpWriter.h"

namespace tavmiro {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
  }
}

}  // namespace

std::vector<std::uint8_t> WriteBitmapFile(
    int width, int height, int bitsPerPixel, std::span<const Colour> colourTable,
    const std::function<void(int y, std::span<std::uint8_t> row)>& fillRow) {
  const auto fileWidth = static_cast<std::uint32_t>(width);
  const auto fileHeight = static_cast<std::uint32_t>(height);
  const auto colourCount = static_cast<std::uint32_t>(colourTable.size());
  const std::uint32_t rowBytes =
      (fileWidth * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + colourCount * 4;
  const std::uint32_t fileSize = pixelOffset + rowBytes * fileHeight;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(fileSize);
  bytes.push_back('B');
  bytes.push_back('M');
  Put32(bytes, fileSize);
  Put32(bytes, 0);  // reserved
  Put32(bytes, pixelOffset);

  Put32(bytes, kInfoHeaderSize);
  Put32(bytes, fileWidth);
  Put32(bytes, fileHeight);  // positive: bottom row first
  Put16(bytes, 1);           // planes
  Put16(bytes, static_cast<std::uint16_t>(bitsPerPixel));
  Put32(bytes, 0);  // no compression
  Put32(bytes, rowBytes * fileHeight);
  Put32(bytes, 0);  // horizontal resolution
  Put32(bytes, 0);  // vertical resolution
  Put32(bytes, colourCount);
  Put32(bytes, 0);  // important colours

  for (Colour colour : colourTable)
    bytes.insert(bytes.end(), {Blue(colour), Green(colour), Red(colour), 0});

  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.size();
    bytes.resize(rowStart + rowBytes, 0);
    fillRow(y, std::span(bytes.data() + rowStart, rowBytes));
  }
  return bytes;
}

}  // namespace tavmiro
