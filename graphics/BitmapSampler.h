#pragma once
// The pixels of a loaded bitmap file, decoded on demand from the source the file was read from.
// Private to graphics/: the reader builds it, Picture and Bitmap::StretchDraw use it. One file per
// encoding: BitmapSamplerPlain.cpp, BitmapSamplerRunLength.cpp, BitmapSamplerOneBit.cpp, each
// reading the pixel data through a PixelDataWindow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Colour.h"
#include "graphics/Stretch.h"

namespace tavmiro {

enum class PixelEncoding {
  kPlain,       // rows of packed pixels
  kRunLength8,  // 8-bit run-length encoding
  kRunLength4,  // 4-bit run-length encoding
};

// Where a bitmap file's pixels are and how to read them. Every size is 64-bit; the reader has
// checked that the dimensions are positive and fit in an int.
struct BitmapLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive
  bool topDown = false;     // the first stored row is the top one
  int bitsPerPixel = 0;     // 1, 4, 8, 16, 24 or 32
  PixelEncoding encoding = PixelEncoding::kPlain;
  // Red, green and blue masks of 16- and 32-bit pixels.
  bool bitFields = false;
  std::array<std::uint32_t, 3> masks{};
  std::vector<Colour> palette;  // at most 256 entries
  std::uint64_t dataOffset = 0;
  std::uint64_t dataLength = 0;  // never past the end of the source
  std::uint64_t rowBytes = 0;    // a stored row of plain pixels, padded to 32 bits
};

// Where Render writes: pixel (i, j) of the grid is pixels[j * stride + i].
struct RenderTarget {
  Colour* pixels = nullptr;
  std::size_t stride = 0;
  Colour& At(std::size_t i, std::size_t j) const { return pixels[j * stride + i]; }
};

// What the samplers of the encodings share.
namespace sampling {

// A palette entry; an index past the palette is black.
Colour PaletteColour(const std::vector<Colour>& palette, std::uint32_t index);

// The distinct source indices of the first entries of the spans (which are sorted), and for each
// span the position of its index among them.
struct DistinctIndices {
  std::vector<std::int64_t> values;
  std::vector<std::size_t> positionOf;
};
DistinctIndices FirstIndices(std::span<const SourceSpan> spans);

}  // namespace sampling

class BitmapSampler {
 public:
  BitmapSampler(std::shared_ptr<const ByteSource> source, BitmapLayout layout);

  const BitmapLayout& Layout() const { return layout_; }

  // The colours of a grid of target pixels: target column i takes source columns columns[i],
  // target row j source rows rows[j] (rows counted from the top as displayed). Pictures of 1 bit
  // per pixel AND every source pixel of the span; deeper ones take the first of each span.
  // Every pixel of the rows.size() x columns.size() grid is written. Pixels that the pixel data
  // does not hold (short data, run-length gaps) are black; an index past the palette is black too.
  // Both span lists must move forward: first and end never decrease. The holes a source reports
  // (ByteSource::NextDataOffset) count as zero bytes and are not read.
  void Render(std::span<const SourceSpan> columns, std::span<const SourceSpan> rows,
              RenderTarget target) const;

 private:
  void RenderSampled(std::span<const SourceSpan> columns, std::span<const SourceSpan> rows,
                     RenderTarget target) const;
  void RenderRunLength(std::span<const SourceSpan> columns, std::span<const SourceSpan> rows,
                       RenderTarget target) const;
  void RenderOneBit(std::span<const SourceSpan> columns, std::span<const SourceSpan> rows,
                    RenderTarget target) const;

  std::shared_ptr<const ByteSource> source_;
  BitmapLayout layout_;
};

}  // namespace tavmiro
