#include "graphics/PictureDecoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "base/ByteOrder.h"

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

// A stretch of the pixel data from PieceReader::Fetch: `length` bytes at `bytes`, or, when
// `bytes` is null, `length` bytes of a hole in the file, all zero. A length of 0 means the source
// holds nothing there.
struct Piece {
  const std::uint8_t* bytes = nullptr;
  std::uint64_t length = 0;
};

// The pixel data handed out in pieces of up to one chunk, without reading the holes of a sparse
// file. Positions are relative to the start of the pixel data.
class PieceReader {
 public:
  PieceReader(const ByteSource& source, std::uint64_t begin, std::uint64_t length,
              std::size_t chunk)
      : source_(source),
        begin_(begin),
        length_(length),
        buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, length))) {}

  // The bytes from `at` (below the data's length) on, at most `want` of them (want > 0).
  Piece Fetch(std::uint64_t at, std::uint64_t want) {
    want = std::min(want, length_ - at);
    if (at - bufferStart_ < bufferLength_) {  // also when at < bufferStart_ (wraps)
      return {buffer_.data() + (at - bufferStart_),
              std::min(want, bufferLength_ - (at - bufferStart_))};
    }
    if (at - holeStart_ < holeLength_)
      return {nullptr, std::min(want, holeLength_ - (at - holeStart_))};
    const std::uint64_t data = std::min(source_.NextDataOffset(begin_ + at) - begin_, length_);
    if (data > at) {
      holeStart_ = at;
      holeLength_ = data - at;
      return {nullptr, std::min(want, holeLength_)};
    }
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), length_ - at));
    bufferStart_ = at;
    bufferLength_ = source_.ReadAt(begin_ + at, std::span(buffer_).first(count));
    return {buffer_.data(), std::min<std::uint64_t>(want, bufferLength_)};
  }

 private:
  const ByteSource& source_;
  std::uint64_t begin_;
  std::uint64_t length_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::uint64_t bufferLength_ = 0;
  std::uint64_t holeStart_ = 0;
  std::uint64_t holeLength_ = 0;
};

// How many bytes from the start are zero, a machine word at a time.
std::size_t LeadingZeroBytes(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    if (word != 0) break;
  }
  while (i < count && bytes[i] == 0) ++i;
  return i;
}

// The run-length stream, read in chunks from the start of the pixel data through a window that
// always holds a whole command where the data has one. Zero bytes (lines ended one after the
// other) are counted without reading the holes of a sparse file.
class RunLengthStream {
 public:
  static constexpr std::size_t kLongestCommand = 2 + 256;  // an absolute run with its padding

  RunLengthStream(const ByteSource& source, std::uint64_t begin, std::uint64_t length)
      : source_(source),
        begin_(begin),
        length_(length),
        buffer_(static_cast<std::size_t>(
            std::min<std::uint64_t>(kStreamChunk + kLongestCommand, length))) {}

  // Makes at least `want` bytes from the current position available, or all that are left;
  // returns how many there are.
  std::size_t Fill(std::size_t want) {
    const std::size_t held = end_ - next_;
    if (held >= want || readAt_ >= length_) return held;
    std::memmove(buffer_.data(), buffer_.data() + next_, held);
    next_ = 0;
    end_ = held;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - held, length_ - readAt_));
    const std::size_t got =
        source_.ReadAt(begin_ + readAt_, std::span(buffer_).subspan(held, count));
    end_ += got;
    readAt_ += got;
    if (got < count) length_ = readAt_;  // the source ends early
    return end_ - next_;
  }

  const std::uint8_t* Data() const { return buffer_.data() + next_; }

  void Skip(std::uint64_t count) {
    const std::size_t held = end_ - next_;
    if (count <= held) {
      next_ += static_cast<std::size_t>(count);
    } else {
      readAt_ += count - held;
      next_ = end_ = 0;
    }
  }

  // How many zero bytes follow: those in the window, and when they reach its end, the hole
  // of the file right after it.
  std::uint64_t Zeros() const {
    const std::size_t held = end_ - next_;
    const std::uint64_t zeros = LeadingZeroBytes(Data(), held);
    if (zeros < held || readAt_ >= length_) return zeros;
    const std::uint64_t data = std::min(source_.NextDataOffset(begin_ + readAt_) - begin_, length_);
    return zeros + (data > readAt_ ? data - readAt_ : 0);
  }

 private:
  const ByteSource& source_;
  std::uint64_t begin_;
  std::uint64_t length_;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t readAt_ = 0;  // the position of the window's end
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

enum : std::uint8_t { kSeenZero = 1, kSeenOne = 2, kMissing = 4 };

// Rows of at most this many bytes are read whole, many at a time; longer ones column by column.
constexpr std::uint64_t kBandRowBytes = 4096;
// About how many bytes are ORed and ANDed together in one step of a band.
constexpr std::uint64_t kBandStep = 256;

// One distinct column span of a 1-bit picture (bits [first, end) of every row) and what its
// target pixel has seen so far.
struct OneBitColumn {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  std::uint8_t seen = 0;
};

struct OneBitSpans {
  std::vector<OneBitColumn> columns;
  std::array<bool, 4> settled{};  // by the seen-zero and seen-one flags

  bool Settled(std::uint8_t seen) const {
    return (seen & kMissing) != 0 || settled[seen & (kSeenZero | kSeenOne)];
  }
  bool AllSettled() const {
    return std::all_of(columns.begin(), columns.end(),
                       [&](const OneBitColumn& column) { return Settled(column.seen); });
  }
};

// The bits of `byte` that belong to bits [first, end) of a row.
std::uint8_t ColumnMask(std::uint64_t byte, std::uint64_t first, std::uint64_t end) {
  const std::uint64_t low = std::max(first, byte * 8) - byte * 8;
  const std::uint64_t high = std::min(end, byte * 8 + 8) - byte * 8;
  return static_cast<std::uint8_t>((0xFFu >> low) & (0xFFu << (8 - high)));
}

std::uint8_t SeenInByte(std::uint8_t bits, std::uint8_t mask) {
  return static_cast<std::uint8_t>(((bits & mask) != 0 ? kSeenOne : 0) |
                                   ((~bits & mask) != 0 ? kSeenZero : 0));
}

// Which bit values occur among all bits of the bytes, a word at a time.
std::uint8_t SeenInBytes(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t any = 0;
  std::uint64_t all = ~std::uint64_t{0};
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    any |= word;
    all &= word;
  }
  for (; i < count; ++i) {
    any |= bytes[i];
    all &= bytes[i] | ~std::uint64_t{0xFF};
  }
  return static_cast<std::uint8_t>((any != 0 ? kSeenOne : 0) |
                                   (all != ~std::uint64_t{0} ? kSeenZero : 0));
}

// Short rows: the stored rows [first, end) are read as one stretch of bytes and combined byte by
// byte, ORed and ANDed into a few rows' worth of bytes; from these each column sees whether any
// of its bits is 1 or 0.
void ScanOneBitBand(PieceReader& reader, std::uint64_t rowBytes, std::uint64_t dataLength,
                    std::int64_t first, std::int64_t end, OneBitSpans& spans) {
  if (spans.AllSettled()) return;
  // A whole number of rows and of machine words.
  std::uint64_t rowsInStep = std::max<std::uint64_t>(1, kBandStep / rowBytes);
  if (rowBytes * rowsInStep % 8 != 0) rowsInStep *= 2;
  const std::uint64_t step = rowBytes * rowsInStep;
  std::vector<std::uint8_t> anyOne(step, 0);
  std::vector<std::uint8_t> allOne(step, 0xFF);
  std::vector<std::uint8_t> rowAny(rowBytes);
  std::vector<std::uint8_t> rowAll(rowBytes);
  std::uint64_t at = static_cast<std::uint64_t>(first) * rowBytes;
  // The last row may be cut short; its columns past the data are already missing.
  const std::uint64_t stop = std::min(static_cast<std::uint64_t>(end) * rowBytes, dataLength);
  std::uint64_t phase = 0;  // the position of `at` within `step`
  while (at < stop) {
    const Piece piece = reader.Fetch(at, stop - at);
    if (piece.length == 0) {  // the source holds less than it said
      for (OneBitColumn& column : spans.columns) column.seen |= kMissing;
      return;
    }
    if (piece.bytes == nullptr) {
      for (std::uint64_t k = 0; k < std::min(piece.length, step); ++k)
        allOne[(phase + k) % step] = 0;
    } else {
      const std::uint8_t* bytes = piece.bytes;
      std::uint64_t left = piece.length;
      for (std::uint64_t k = phase; left > 0 && k != 0; k = (k + 1) % step, ++bytes, --left) {
        anyOne[k] |= *bytes;
        allOne[k] &= *bytes;
      }
      std::uint8_t* const any = anyOne.data();
      std::uint8_t* const all = allOne.data();
      for (; left >= step; left -= step, bytes += step) {
        for (std::uint64_t k = 0; k < step; k += 8) {
          std::uint64_t word = 0;
          std::uint64_t anyWord = 0;
          std::uint64_t allWord = 0;
          std::memcpy(&word, bytes + k, 8);
          std::memcpy(&anyWord, any + k, 8);
          std::memcpy(&allWord, all + k, 8);
          anyWord |= word;
          allWord &= word;
          std::memcpy(any + k, &anyWord, 8);
          std::memcpy(all + k, &allWord, 8);
        }
      }
      for (std::uint64_t k = 0; k < left; ++k) {
        any[k] |= bytes[k];
        all[k] &= bytes[k];
      }
    }
    phase = (phase + piece.length % step) % step;
    at += piece.length;

    std::copy_n(anyOne.begin(), rowBytes, rowAny.begin());
    std::copy_n(allOne.begin(), rowBytes, rowAll.begin());
    for (std::uint64_t k = rowBytes; k < step; ++k) {
      rowAny[k % rowBytes] |= anyOne[k];
      rowAll[k % rowBytes] &= allOne[k];
    }
    for (OneBitColumn& column : spans.columns) {
      if (spans.Settled(column.seen)) continue;
      for (std::uint64_t byte = column.first / 8; byte <= (column.end - 1) / 8; ++byte) {
        const std::uint8_t mask = ColumnMask(byte, column.first, column.end);
        column.seen |= SeenInByte(rowAny[byte], mask) & kSeenOne;
        column.seen |= SeenInByte(rowAll[byte], mask) & kSeenZero;
      }
    }
    if (spans.AllSettled()) return;
  }
}

// Long rows: each unsettled column's bits of each stored row in [first, end), until every column
// is settled.
void ScanOneBitRows(PieceReader& reader, std::uint64_t rowBytes, std::int64_t first,
                    std::int64_t end, OneBitSpans& spans) {
  for (std::int64_t row = first; row < end && !spans.AllSettled(); ++row) {
    const std::uint64_t rowStart = static_cast<std::uint64_t>(row) * rowBytes;
    for (OneBitColumn& column : spans.columns) {
      // The two end bytes hold some of the column's bits, the ones between only its bits.
      const std::uint64_t firstByte = column.first / 8;
      const std::uint64_t lastByte = (column.end - 1) / 8;
      const auto endByte = [&](std::uint64_t byte) {
        if (spans.Settled(column.seen)) return;
        const Piece piece = reader.Fetch(rowStart + byte, 1);
        if (piece.length == 0) {
          column.seen |= kMissing;
          return;
        }
        const std::uint8_t bits = piece.bytes != nullptr ? piece.bytes[0] : 0;
        column.seen |= SeenInByte(bits, ColumnMask(byte, column.first, column.end));
      };
      endByte(firstByte);
      if (lastByte != firstByte) endByte(lastByte);
      std::uint64_t at = rowStart + firstByte + 1;
      const std::uint64_t stop = rowStart + lastByte;
      while (at < stop && !spans.Settled(column.seen)) {
        const Piece piece = reader.Fetch(at, stop - at);
        if (piece.length == 0) {
          column.seen |= kMissing;
          break;
        }
        column.seen |= piece.bytes != nullptr
                           ? SeenInBytes(piece.bytes, static_cast<std::size_t>(piece.length))
                           : std::uint8_t{kSeenZero};
        at += piece.length;
      }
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
  RunLengthStream stream(*source_, layout_.dataOffset, layout_.dataLength);

  std::int64_t x = 0;
  std::int64_t y = 0;  // stored row
  std::ptrdiff_t gridRow = -1;
  // The sampled rows in the order they are stored, with their row of the grid; y only grows, so
  // the next one ahead is found by moving on from the last.
  const std::size_t sampledCount = sourceRows.values.size();
  const auto storedSampled = [&](std::size_t k) {
    const std::size_t r = layout_.topDown ? k : sampledCount - 1 - k;
    const std::int64_t displayRow = sourceRows.values[r];
    return std::pair{layout_.topDown ? displayRow : pictureHeight - 1 - displayRow,
                     static_cast<std::ptrdiff_t>(r)};
  };
  std::size_t ahead = 0;
  std::int64_t aheadStored = storedSampled(0).first;
  // Finds the sampled row for stored row y; false once no sampled row is left ahead.
  const auto enterRow = [&]() {
    if (y >= pictureHeight) return false;
    if (y < aheadStored) {
      gridRow = -1;
      return true;
    }
    while (ahead < sampledCount && storedSampled(ahead).first < y) ++ahead;
    if (ahead == sampledCount) return false;
    const auto [stored, row] = storedSampled(ahead);
    aheadStored = stored;
    gridRow = stored == y ? row : -1;
    return true;
  };
  // Ends `lines` lines at once: a line end sets no pixel, and enterRow's answer only turns to
  // false as y grows, so asking for the last line is enough.
  const auto endLines = [&](std::uint64_t lines) {
    y += static_cast<std::int64_t>(std::min<std::uint64_t>(lines, pictureHeight));
    x = 0;
    return enterRow();
  };
  // The first sampled column at or after `from`, found by moving on from the last one asked for
  // (positions only fall back at the start of a row).
  std::size_t wantedAt = 0;
  std::int64_t wantedFrom = 0;
  const auto firstWanted = [&](std::int64_t from) {
    if (from < wantedFrom) wantedAt = 0;
    while (wantedAt < width && wanted[wantedAt] < from) ++wantedAt;
    wantedFrom = from;
    return wantedAt;
  };
  // Sets the sampled pixels among `count` pixels from x; indexAt(k) is the k-th pixel's index.
  const auto put = [&](std::int64_t count, const auto& indexAt) {
    const std::int64_t end = std::min(x + count, pictureWidth);
    if (gridRow >= 0) {
      for (std::size_t c = firstWanted(x); c < width && wanted[c] < end; ++c) {
        grid[static_cast<std::size_t>(gridRow) * width + c] =
            PaletteColour(layout_.palette, indexAt(wanted[c] - x));
      }
    }
    x = std::max(x, end);
  };

  if (!enterRow()) return Spread(grid, sourceColumns, sourceRows, target);
  constexpr std::size_t kLongest = RunLengthStream::kLongestCommand;
  bool more = true;
  while (more) {
    const std::size_t held = stream.Fill(kLongest);
    if (held < 2) break;
    const std::uint8_t* const start = stream.Data();
    const std::uint8_t* const end = start + held;
    // While the window holds a whole command ahead, commands are decoded straight from it; near
    // its end the window moves on, unless the data ends there.
    const bool last = held < kLongest;
    const std::uint8_t* const refill = last ? end - 1 : end - kLongest + 1;
    const std::uint8_t* p = start;
    while (more && p < refill) {
      {
        // Runs that reach no sampled pixel only move the position (cut at the row's end once,
        // which is the same as after every run), and in rows that no target pixel samples a line
        // end only moves to the next row, until a sampled row comes. Anything else is decoded
        // below.
        std::int64_t row = y;
        std::int64_t column = x;
        const std::uint8_t* q = p;
        if (gridRow < 0) {
          const std::int64_t lastUnsampled = aheadStored - 1;
          // A line end looks at the command after it, which is in the window up to here.
          const std::uint8_t* const lineEnds = last ? end - 3 : refill;
          while (q < refill) {
            if (q[0] != 0) {
              column += q[0];
              q += 2;
            } else if (q[1] == 0 && row < lastUnsampled && q < lineEnds && (q[2] | q[3]) != 0) {
              ++row;
              column = 0;
              q += 2;
            } else {
              break;
            }
          }
        } else {
          const std::size_t next = firstWanted(x);
          const std::int64_t nextSampled =
              next < width ? wanted[next] : std::numeric_limits<std::int64_t>::max();
          while (q < refill && q[0] != 0 && column + q[0] <= nextSampled) {
            column += q[0];
            q += 2;
          }
        }
        p = q;
        y = row;
        x = std::min(column, pictureWidth);
        if (p >= refill) break;
      }
      const std::uint8_t count = p[0];
      const std::uint8_t value = p[1];
      if (count > 0) {
        put(count, [&](std::int64_t k) -> std::uint32_t {
          if (!fourBit) return value;
          return k % 2 == 0 ? value >> 4 : value & 0x0F;
        });
        p += 2;
      } else if (value == 0 && end - p >= 4 && (p[2] | p[3]) != 0) {  // end of line
        p += 2;
        more = endLines(1);
      } else if (value == 0) {  // end of line, and the line ends that follow at once
        const std::size_t zeros = LeadingZeroBytes(p, static_cast<std::size_t>(end - p));
        if (p + zeros == end && !last) {
          // The zeros may go on past the window, through a hole of the file.
          stream.Skip(static_cast<std::uint64_t>(p - start));
          const std::uint64_t lines = stream.Zeros() / 2;
          stream.Skip(2 * lines);
          more = endLines(lines);
          p = start;
          break;
        }
        p += 2 * (zeros / 2);
        more = endLines(zeros / 2);
      } else if (value == 1) {  // end of bitmap
        more = false;
      } else if (value == 2) {  // delta
        if (end - p < 4) {
          more = false;
          break;
        }
        x = std::min(x + p[2], pictureWidth);
        const std::uint8_t down = p[3];
        p += 4;
        if (down > 0) {
          y += down;
          more = enterRow();
        }
      } else {  // absolute run of `value` pixels, padded to 16 bits
        const std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
        const std::size_t padded = bytes + bytes % 2;
        const std::size_t got = std::min(padded, static_cast<std::size_t>(end - p) - 2);
        const std::uint8_t* run = p + 2;
        const std::int64_t pixels =
            std::min<std::int64_t>(value, static_cast<std::int64_t>(fourBit ? got * 2 : got));
        put(pixels, [&](std::int64_t k) -> std::uint32_t {
          if (!fourBit) return run[k];
          const std::uint8_t pair = run[k / 2];
          return k % 2 == 0 ? pair >> 4 : pair & 0x0F;
        });
        p += 2 + got;
        if (got < padded) more = false;
      }
    }
    stream.Skip(static_cast<std::uint64_t>(p - start));
    if (last && p >= refill) break;
  }
  Spread(grid, sourceColumns, sourceRows, target);
}

// 1-bit pictures: every source pixel of a target pixel's spans takes part, combined by AND. With a
// two-entry palette the AND only depends on which of the two indices occur, so each target pixel
// keeps three flags: index 0 seen, index 1 seen, a pixel missing from the data (black) seen. A
// target pixel is settled once no further pixel can change its colour (a missing pixel, or the
// colour so far kept by both entries, as black is), and its span is read no further. The bits
// are looked at a machine word at a time, and the holes of a sparse file are zeros not read.
void PictureDecoder::RenderOneBit(std::span<const SourceSpan> columns,
                                  std::span<const SourceSpan> rows, RenderTarget target) const {
  const std::size_t width = columns.size();
  const std::uint64_t rowBytes = layout_.rowBytes;
  const std::uint64_t dataLength = layout_.dataLength;
  const std::int64_t height = layout_.height;
  const Colour zero = PaletteColour(layout_.palette, 0);
  const Colour one = PaletteColour(layout_.palette, 1);
  const auto colourOf = [&](std::uint8_t seen) {
    if (seen & kMissing) return colours::kBlack;
    Colour colour = colours::kWhite;
    if (seen & kSeenZero) colour &= zero;
    if (seen & kSeenOne) colour &= one;
    return colour;
  };
  OneBitSpans spans;
  for (std::uint8_t seen = 0; seen < 4; ++seen) {
    const Colour colour = colourOf(seen);
    spans.settled[seen] = ((seen & kSeenZero) || (colour & zero) == colour) &&
                          ((seen & kSeenOne) || (colour & one) == colour);
  }
  // Equal neighbouring column spans (an enlarged picture) are read once.
  for (std::size_t i = 0; i < width; ++i) {
    if (i == 0 || columns[i].first != columns[i - 1].first ||
        columns[i].end != columns[i - 1].end) {
      spans.columns.push_back({static_cast<std::uint64_t>(columns[i].first),
                               static_cast<std::uint64_t>(columns[i].end), 0});
    }
  }

  // Stored rows from presentRows on are missing entirely; the last present one may be cut short.
  const std::int64_t presentRows = static_cast<std::int64_t>(std::min<std::uint64_t>(
      (dataLength + rowBytes - 1) / rowBytes, static_cast<std::uint64_t>(height)));
  const std::uint64_t lastRowStart =
      presentRows > 0 ? static_cast<std::uint64_t>(presentRows - 1) * rowBytes : 0;
  PieceReader reader(*source_, layout_.dataOffset, dataLength, kStreamChunk);

  for (std::size_t j = 0; j < rows.size(); ++j) {
    if (j > 0 && rows[j].first == rows[j - 1].first && rows[j].end == rows[j - 1].end) {
      for (std::size_t i = 0; i < width; ++i) target.At(i, j) = target.At(i, j - 1);
      continue;
    }
    const std::int64_t storedFirst = layout_.topDown ? rows[j].first : height - rows[j].end;
    const std::int64_t storedEnd = layout_.topDown ? rows[j].end : height - rows[j].first;
    for (OneBitColumn& column : spans.columns) {
      column.seen = 0;
      if (storedEnd > presentRows ||
          (storedEnd == presentRows && lastRowStart + (column.end - 1) / 8 >= dataLength)) {
        column.seen = kMissing;
      }
    }
    if (rowBytes <= kBandRowBytes) {
      ScanOneBitBand(reader, rowBytes, dataLength, storedFirst, storedEnd, spans);
    } else {
      ScanOneBitRows(reader, rowBytes, storedFirst, storedEnd, spans);
    }
    std::size_t c = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (i > 0 &&
          (columns[i].first != columns[i - 1].first || columns[i].end != columns[i - 1].end)) {
        ++c;
      }
      target.At(i, j) = colourOf(spans.columns[c].seen);
    }
  }
}

}  // namespace tavmiro
