/*
 * Picks the decoding routine for a bitmap's pixel format and holds the palette lookup and index
 * deduplication that the routines can share.
 */
#include "graphics/BitmapSampler.h"

#include <utility>

namespace tavmiro {
namespace sampling {

Colour PaletteColour(const std::vector<Colour>& palette, std::uint32_t index) {
  return index < palette.size() ? palette[index] : colours::kBlack;
}

DistinctIndices FirstIndices(std::span<const SourceSpan> spans) {
  DistinctIndices result;
  result.positionOf.reserve(spans.size());
  for (const SourceSpan& span : spans) {
    // Comparing with the last value is enough because the spans are sorted: firsts 0, 0, 1, 3 give
    // values 0, 1, 3 and positions 0, 0, 1, 2.
    if (result.values.empty() || result.values.back() != span.first) {
      result.values.push_back(span.first);
    }
    result.positionOf.push_back(result.values.size() - 1);
  }
  return result;
}

}  // namespace sampling

BitmapSampler::BitmapSampler(std::shared_ptr<const ByteSource> source, BitmapLayout layout)
    : source_(std::move(source)), layout_(std::move(layout)) {}

void BitmapSampler::Render(std::span<const SourceSpan> columns, std::span<const SourceSpan> rows,
                           RenderTarget target) const {
  // RenderSampled takes the front and back of the column indices, so it needs at least one.
  if (columns.empty() || rows.empty()) return;
  if (layout_.bitsPerPixel == 1) return RenderOneBit(columns, rows, target);
  if (layout_.encoding != PixelEncoding::kPlain) return RenderRunLength(columns, rows, target);
  RenderSampled(columns, rows, target);
}

}  // namespace tavmiro
