#include "graphics/BmpWriter.h"

#include "base/ByteOrder.h"

namespace tavmiro {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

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
  AppendLittle32(bytes, fileSize);
  AppendLittle32(bytes, 0);  // reserved
  AppendLittle32(bytes, pixelOffset);

  AppendLittle32(bytes, kInfoHeaderSize);
  AppendLittle32(bytes, fileWidth);
  AppendLittle32(bytes, fileHeight);  // positive: bottom row first
  AppendLittle16(bytes, 1);           // planes
  AppendLittle16(bytes, static_cast<std::uint16_t>(bitsPerPixel));
  AppendLittle32(bytes, 0);  // no compression
  AppendLittle32(bytes, rowBytes * fileHeight);
  AppendLittle32(bytes, 0);  // horizontal resolution
  AppendLittle32(bytes, 0);  // vertical resolution
  AppendLittle32(bytes, colourCount);
  AppendLittle32(bytes, 0);  // important colours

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
