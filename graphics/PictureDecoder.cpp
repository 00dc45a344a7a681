#include "graphics/PictureDecoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace tavmiro {
namespace {

constexpr std::size_t kStreamChunk = 64 * 1024;
// Sampled pixels further apart than this are read one by one rather than in chunks.
constexpr std::uint64_t kSparseStride = 4096;

// Bytes of the pixel data, read through a small window so that sequential and nearby reads cost
// one read of the source per chunk. Positions are relative to the start of the pixel data;
// nothing at or past `length` exists.
class ChunkedReader {
 public:
  ChunkedReader(const ByteSource& source, std::uint64_t begin, std::uint64_t length,
                std::size_t chunk)
      : source_(source),
        begin_(begin),
        length_(length),
        buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, length))) {}

  bool Byte(std::uint64_t at, std::uint8_t& out) {
    if (at - bufferStart_ >= bufferLength_) {  // also when at < bufferStart_ (wraps)
      if (at >= length_) return false;
      Load(at);
      if (bufferLength_ == 0) return false;
    }
    out = buffer_[static_cast<std::size_t>(at - bufferStart_)];
    return true;
  }

 private:
  void Load(std::uint64_t at) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), length_ - at));
    bufferStart_ = at;
    bufferLength_ = source_.ReadAt(begin_ + at, std::span(buffer_).first(want));
  }

  const ByteSource& source_;
  std::uint64_t begin_;
  std::uint64_t length_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
};

// The run-length stream read byte by byte from the start of the pixel data.
class ByteStream {
 public:
  explicit ByteStream(ChunkedReader& reader) : reader_(reader) {}
  bool Next(std::uint8_t& out) { return reader_.Byte(position_++, out); }

 private:
  ChunkedReader& reader_;
  std::uint64_t position_ = 0;
};

Colour PaletteColour(const std::vector<Colour>& palette, std::uint32_t index) {
  return index < palette.size() ? palette[index] : colours::kBlack;
}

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

// The distinct source indices of the first entries of the spans (which are sorted), and for each
// span the position of its index among them.
struct DistinctIndices {
  std::vector<std::int64_t> values;
  std::vector<std::size_t> positionOf;
};

DistinctIndices FirstIndices(std::span<const SourceSpan> spans) {
  DistinctIndices result;
  result.positionOf.reserve(spans.size());
  for (const SourceSpan& span : spans) {
    if (result.values.empty() || result.values.back() != span.first) {
      result.values.push_back(span.first);
    }
    result.positionOf.push_back(result.values.size() - 1);
  }
  return result;
}

// Writes the distinct source pixels `grid` (one row of colours per distinct row) to every target
// pixel that takes them.
void Spread(const std::vector<Colour>& grid, const DistinctIndices& columns,
            const DistinctIndices& rows, RenderTarget target) {
  const std::size_t gridColumns = columns.values.size();
  for (std::size_t j = 0; j < rows.positionOf.size(); ++j) {
    const Colour* source = grid.data() + rows.positionOf[j] * gridColumns;
    for (std::size_t i = 0; i < columns.positionOf.size(); ++i) {
      target.At(i, j) = source[columns.positionOf[i]];
    }
  }
}

}  // namespace

PictureDecoder::PictureDecoder(std::shared_ptr<const ByteSource> source, BitmapLayout layout)
    : source_(std::move(source)), layout_(std::move(layout)) {}

void PictureDecoder::Render(std::span<const SourceSpan> columns, std::span<const SourceSpan> rows,
                            RenderTarget target) const {
  if (columns.empty() || rows.empty()) return;
  if (layout_.bitsPerPixel == 1) return RenderOneBit(columns, rows, target);
  if (layout_.encoding != PixelEncoding::kPlain) return RenderRunLength(columns, rows, target);
  RenderSampled(columns, rows, target);
}

// Plain 4- to 32-bit pixels: only the sampled pixels are read.
void PictureDecoder::RenderSampled(std::span<const SourceSpan> columns,
                                   std::span<const SourceSpan> rows, RenderTarget target) const {
  const DistinctIndices sourceColumns = FirstIndices(columns);
  const DistinctIndices sourceRows = FirstIndices(rows);
  const std::size_t width = sourceColumns.values.size();
  const int depth = layout_.bitsPerPixel;
  const std::size_t pixelBytes = static_cast<std::size_t>(std::max(depth / 8, 1));

  const std::uint64_t span =
      static_cast<std::uint64_t>(sourceColumns.values.back() - sourceColumns.values.front()) *
      static_cast<std::uint64_t>(depth) / 8;
  const bool sparse = width > 1 && span / (width - 1) > kSparseStride;
  ChunkedReader reader(*source_, layout_.dataOffset, layout_.dataLength,
                       sparse ? pixelBytes : kStreamChunk);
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
      const std::uint32_t value = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                                  (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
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

// Run-length data is decoded from its start, keeping only the sampled pixels. Runs are cut at the
// end of their row, a delta past the last row ends the picture, and pixels that no run sets stay
// black.
void PictureDecoder::RenderRunLength(std::span<const SourceSpan> columns,
                                     std::span<const SourceSpan> rows, RenderTarget target) const {
  const DistinctIndices sourceColumns = FirstIndices(columns);
  const DistinctIndices sourceRows = FirstIndices(rows);
  const std::vector<std::int64_t>& wanted = sourceColumns.values;
  const std::size_t width = wanted.size();
  const bool fourBit = layout_.encoding == PixelEncoding::kRunLength4;
  const std::int64_t pictureWidth = layout_.width;
  const std::int64_t pictureHeight = layout_.height;

  std::vector<Colour> grid(width * sourceRows.values.size(), colours::kBlack);
  ChunkedReader reader(*source_, layout_.dataOffset, layout_.dataLength, kStreamChunk);
  ByteStream stream(reader);

  std::int64_t x = 0;
  std::int64_t y = 0;  // stored row
  std::ptrdiff_t gridRow = -1;
  // Finds the sampled row for stored row y; false once no sampled row is left ahead.
  const auto enterRow = [&]() {
    if (y >= pictureHeight) return false;
    const std::int64_t displayRow = layout_.topDown ? y : pictureHeight - 1 - y;
    const std::vector<std::int64_t>& sampled = sourceRows.values;
    if (layout_.topDown ? displayRow > sampled.back() : displayRow < sampled.front()) return false;
    const auto found = std::lower_bound(sampled.begin(), sampled.end(), displayRow);
    gridRow = found != sampled.end() && *found == displayRow ? found - sampled.begin() : -1;
    return true;
  };
  // Sets the sampled pixels among `count` pixels from x; indexAt(k) is the k-th pixel's index.
  const auto put = [&](std::int64_t count, const auto& indexAt) {
    const std::int64_t end = std::min(x + count, pictureWidth);
    if (gridRow >= 0) {
      for (auto it = std::lower_bound(wanted.begin(), wanted.end(), x);
           it != wanted.end() && *it < end; ++it) {
        grid[static_cast<std::size_t>(gridRow) * width +
             static_cast<std::size_t>(it - wanted.begin())] =
            PaletteColour(layout_.palette, indexAt(*it - x));
      }
    }
    x = std::max(x, end);
  };

  if (!enterRow()) return Spread(grid, sourceColumns, sourceRows, target);
  std::array<std::uint8_t, 256> absolute{};
  for (;;) {
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    if (!stream.Next(count) || !stream.Next(value)) break;
    if (count > 0) {
      put(count, [&](std::int64_t k) -> std::uint32_t {
        if (!fourBit) return value;
        return k % 2 == 0 ? value >> 4 : value & 0x0F;
      });
      continue;
    }
    if (value == 0) {  // end of line
      ++y;
      x = 0;
      if (!enterRow()) break;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      std::uint8_t right = 0;
      std::uint8_t down = 0;
      if (!stream.Next(right) || !stream.Next(down)) break;
      x = std::min(x + right, pictureWidth);
      if (down > 0) {
        y += down;
        if (!enterRow()) break;
      }
    } else {  // absolute run of `value` pixels, padded to 16 bits
      const std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
      std::size_t got = 0;
      while (got < bytes + bytes % 2 && stream.Next(absolute[got])) ++got;
      const std::int64_t pixels =
          std::min<std::int64_t>(value, static_cast<std::int64_t>(fourBit ? got * 2 : got));
      put(pixels, [&](std::int64_t k) -> std::uint32_t {
        if (!fourBit) return absolute[static_cast<std::size_t>(k)];
        const std::uint8_t pair = absolute[static_cast<std::size_t>(k / 2)];
        return k % 2 == 0 ? pair >> 4 : pair & 0x0F;
      });
      if (got < bytes + bytes % 2) break;
    }
  }
  Spread(grid, sourceColumns, sourceRows, target);
}

// 1-bit pictures: every source pixel of a target pixel's spans takes part, combined by AND. With a
// two-entry palette the AND only depends on which of the two indices occur, so each target pixel
// keeps three flags: index 0 seen, index 1 seen, a pixel missing from the data (black) seen.
void PictureDecoder::RenderOneBit(std::span<const SourceSpan> columns,
                                  std::span<const SourceSpan> rows, RenderTarget target) const {
  enum : std::uint8_t { kSeenZero = 1, kSeenOne = 2, kMissing = 4 };
  const std::size_t width = columns.size();
  std::vector<std::uint8_t> flags(width * rows.size(), 0);
  const std::uint64_t rowBytes = layout_.rowBytes;
  const std::uint64_t dataLength = layout_.dataLength;
  const std::int64_t height = layout_.height;

  // Stored rows from presentRows on are missing entirely.
  const std::int64_t presentRows = static_cast<std::int64_t>(std::min<std::uint64_t>(
      (dataLength + rowBytes - 1) / rowBytes, static_cast<std::uint64_t>(height)));
  const std::int64_t missingFirst = layout_.topDown ? presentRows : 0;
  const std::int64_t missingEnd = layout_.topDown ? height : height - presentRows;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    if (rows[j].first < missingEnd && rows[j].end > missingFirst) {
      std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(j * width), width, kMissing);
    }
  }

  ChunkedReader reader(*source_, layout_.dataOffset, dataLength, kStreamChunk);
  std::vector<std::uint8_t> rowFlags(width);
  for (std::int64_t stored = 0; stored < presentRows; ++stored) {
    const std::int64_t displayRow = layout_.topDown ? stored : height - 1 - stored;
    // The target rows whose spans hold this row: a contiguous run, as spans only move forward.
    const auto firstTarget = std::partition_point(
        rows.begin(), rows.end(), [&](const SourceSpan& s) { return s.end <= displayRow; });
    const auto endTarget = std::partition_point(
        firstTarget, rows.end(), [&](const SourceSpan& s) { return s.first <= displayRow; });
    if (firstTarget == endTarget) continue;

    const std::uint64_t rowStart = static_cast<std::uint64_t>(stored) * rowBytes;
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint64_t first = static_cast<std::uint64_t>(columns[i].first);
      const std::uint64_t end = static_cast<std::uint64_t>(columns[i].end);
      std::uint8_t seen = rowStart + (end - 1) / 8 >= dataLength ? kMissing : 0;
      for (std::uint64_t byteIndex = first / 8; byteIndex <= (end - 1) / 8; ++byteIndex) {
        std::uint8_t bits = 0;
        if (!reader.Byte(rowStart + byteIndex, bits)) {
          seen |= kMissing;
          break;
        }
        const std::uint64_t low = std::max(first, byteIndex * 8) - byteIndex * 8;
        const std::uint64_t high = std::min(end, byteIndex * 8 + 8) - byteIndex * 8;
        const std::uint8_t mask = static_cast<std::uint8_t>((0xFFu >> low) & (0xFFu << (8 - high)));
        if ((bits & mask) != 0) seen |= kSeenOne;
        if ((~bits & mask) != 0) seen |= kSeenZero;
        if ((seen & (kSeenZero | kSeenOne)) == (kSeenZero | kSeenOne)) break;
      }
      rowFlags[i] = seen;
    }
    for (auto target = firstTarget; target != endTarget; ++target) {
      std::uint8_t* cell = flags.data() + static_cast<std::size_t>(target - rows.begin()) * width;
      for (std::size_t i = 0; i < width; ++i) cell[i] |= rowFlags[i];
    }
  }

  const Colour zero = PaletteColour(layout_.palette, 0);
  const Colour one = PaletteColour(layout_.palette, 1);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint8_t seen = flags[j * width + i];
      Colour colour = colours::kWhite;
      if (seen & kSeenZero) colour &= zero;
      if (seen & kSeenOne) colour &= one;
      if (seen & kMissing) colour = colours::kBlack;
      target.At(i, j) = colour;
    }
  }
}

}  // namespace tavmiro
