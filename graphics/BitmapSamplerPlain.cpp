#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/ByteOrder.h"
#include "graphics/BitmapSampler.h"
#include "graphics/PixelDataWindow.h"

namespace tavmiro {
namespace {

using sampling::PaletteColour;

// Sampled pixels further apart than this are read one by one rather than in chunks.
constexpr std::uint64_t kSparseStride = 4096;

// A channel of n bits scales to 8 bits as value * 255 / (2^n - 1), so a 5-bit value v keeps v as
// its top five bits; an empty mask gives 0.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t maximum = mask >> shift;
  const std::uint64_t value = (pixel & mask) >> shift;
  return static_cast<std::uint8_t>(value * 255 / maximum);
}

Colour MaskedColour(std::uint32_t pixel, const std::array<std::uint32_t, 3>& masks) {
  return Rgb(Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2]));
}

constexpr std::array<std::uint32_t, 3> kMasks555 = {0x7C00, 0x03E0, 0x001F};

}  // namespace

// Plain 4- to 32-bit pixels: only the sampled pixels are read.
void BitmapSampler::RenderSampled(std::span<const SourceSpan> columns,
                                  std::span<const SourceSpan> rows, RenderTarget target) const {
  const sampling::DistinctIndices sourceColumns = sampling::FirstIndices(columns);
  const sampling::DistinctIndices sourceRows = sampling::FirstIndices(rows);
  const std::size_t width = sourceColumns.values.size();
  const int depth = layout_.bitsPerPixel;
  const std::size_t pixelBytes = static_cast<std::size_t>(std::max(depth / 8, 1));

  const std::uint64_t span =
      static_cast<std::uint64_t>(sourceColumns.values.back() - sourceColumns.values.front()) *
      static_cast<std::uint64_t>(depth) / 8;
  const bool sparse = width > 1 && span / (width - 1) > kSparseStride;
  PixelDataWindow reader(*source_, layout_.dataOffset, layout_.dataLength,
                         sparse ? pixelBytes : kPixelDataChunk);
  const std::uint64_t presentRows = (layout_.dataLength + layout_.rowBytes - 1) / layout_.rowBytes;

  // Decodes the sampled pixels of one display row; pixels the data does not hold are black.
  const auto decodeRow = [&](std::int64_t displayRow, std::vector<Colour>& colours) {
    std::fill(colours.begin(), colours.end(), colours::kBlack);
    const std::uint64_t stored =
        static_cast<std::uint64_t>(layout_.topDown ? displayRow : layout_.height - 1 - displayRow);
    if (stored >= presentRows) return;
    const std::uint64_t rowStart = stored * layout_.rowBytes;
    for (std::size_t c = 0; c < width; ++c) {
      const std::uint64_t bit =
          static_cast<std::uint64_t>(sourceColumns.values[c]) * static_cast<std::uint64_t>(depth);
      std::array<std::uint8_t, 4> bytes{};
      bool present = true;
      for (std::size_t i = 0; i < pixelBytes && present; ++i) {
        present = reader.Byte(rowStart + bit / 8 + i, bytes[i]);
      }
      if (!present) continue;
      const std::uint32_t value = GetLittle32(bytes);
      switch (depth) {
        case 4:
          colours[c] =
              PaletteColour(layout_.palette, bit % 8 == 0 ? bytes[0] >> 4 : bytes[0] & 0x0F);
          break;
        case 8:
          colours[c] = PaletteColour(layout_.palette, bytes[0]);
          break;
        case 16:
          colours[c] = MaskedColour(value, layout_.bitFields ? layout_.masks : kMasks555);
          break;
        case 24:
          colours[c] = Rgb(bytes[2], bytes[1], bytes[0]);
          break;
        default:  // 32
          colours[c] = layout_.bitFields ? MaskedColour(value, layout_.masks)
                                         : Rgb(bytes[2], bytes[1], bytes[0]);
          break;
      }
    }
  };

  // One distinct source row at a time, written to every target row that takes it.
  std::vector<Colour> row(width);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const std::size_t r = sourceRows.positionOf[j];
    if (j == 0 || r != sourceRows.positionOf[j - 1]) decodeRow(sourceRows.values[r], row);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      target.At(i, j) = row[sourceColumns.positionOf[i]];
    }
  }
}

}  // namespace tavmiro
