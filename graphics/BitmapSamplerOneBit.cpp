#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/BitmapSampler.h"
#include "graphics/PixelDataWindow.h"

namespace tavmiro {
namespace {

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
void ScanOneBitBand(PixelDataWindow& reader, std::uint64_t rowBytes, std::uint64_t dataLength,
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
void ScanOneBitRows(PixelDataWindow& reader, std::uint64_t rowBytes, std::int64_t first,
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

// 1-bit pictures: every source pixel of a target pixel's spans takes part, combined by AND. With a
// two-entry palette the AND only depends on which of the two indices occur, so each target pixel
// keeps three flags: index 0 seen, index 1 seen, a pixel missing from the data (black) seen. A
// target pixel is settled once no further pixel can change its colour (a missing pixel, or the
// colour so far kept by both entries, as black is), and its span is read no further. The bits
// are looked at a machine word at a time, and the holes of a sparse file are zeros not read.
void BitmapSampler::RenderOneBit(std::span<const SourceSpan> columns,
                                 std::span<const SourceSpan> rows, RenderTarget target) const {
  const std::size_t width = columns.size();
  const std::uint64_t rowBytes = layout_.rowBytes;
  const std::uint64_t dataLength = layout_.dataLength;
  const std::int64_t height = layout_.height;
  const Colour zero = sampling::PaletteColour(layout_.palette, 0);
  const Colour one = sampling::PaletteColour(layout_.palette, 1);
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
  PixelDataWindow reader(*source_, layout_.dataOffset, dataLength, kPixelDataChunk);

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
