#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "graphics/BitmapSampler.h"
#include "graphics/PixelDataWindow.h"

namespace tavmiro {
namespace {

// An absolute run of 255 pixels with its padding: the window always holds a whole command where
// the data has one.
constexpr std::size_t kLongestCommand = 2 + 256;

// Writes the distinct source pixels `grid` (one row of colours per distinct row) to every target
// pixel that takes them.
void Spread(const std::vector<Colour>& grid, const sampling::DistinctIndices& columns,
            const sampling::DistinctIndices& rows, RenderTarget target) {
  const std::size_t gridColumns = columns.values.size();
  for (std::size_t j = 0; j < rows.positionOf.size(); ++j) {
    const Colour* source = grid.data() + rows.positionOf[j] * gridColumns;
    for (std::size_t i = 0; i < columns.positionOf.size(); ++i) {
      target.At(i, j) = source[columns.positionOf[i]];
    }
  }
}

}  // namespace

// Run-length data is decoded from its start, keeping only the sampled pixels. Runs are cut at the
// end of their row, a delta past the last row ends the picture, and pixels that no run sets stay
// black.
void BitmapSampler::RenderRunLength(std::span<const SourceSpan> columns,
                                    std::span<const SourceSpan> rows, RenderTarget target) const {
  const sampling::DistinctIndices sourceColumns = sampling::FirstIndices(columns);
  const sampling::DistinctIndices sourceRows = sampling::FirstIndices(rows);
  const std::vector<std::int64_t>& wanted = sourceColumns.values;
  const std::size_t width = wanted.size();
  const bool fourBit = layout_.encoding == PixelEncoding::kRunLength4;
  const std::int64_t pictureWidth = layout_.width;
  const std::int64_t pictureHeight = layout_.height;

  std::vector<Colour> grid(width * sourceRows.values.size(), colours::kBlack);
  PixelDataWindow window(*source_, layout_.dataOffset, layout_.dataLength,
                         kPixelDataChunk + kLongestCommand);
  std::uint64_t at = 0;  // the position of the next command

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
            sampling::PaletteColour(layout_.palette, indexAt(wanted[c] - x));
      }
    }
    x = std::max(x, end);
  };

  if (!enterRow()) return Spread(grid, sourceColumns, sourceRows, target);
  constexpr std::size_t kLongest = kLongestCommand;
  bool more = true;
  while (more) {
    const std::span<const std::uint8_t> heldBytes = window.Hold(at, kLongest);
    const std::size_t held = heldBytes.size();
    if (held < 2) break;
    const std::uint8_t* const start = heldBytes.data();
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
          at += static_cast<std::uint64_t>(p - start);
          const std::uint64_t lines = window.Zeros(at) / 2;
          at += 2 * lines;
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
    at += static_cast<std::uint64_t>(p - start);
    if (last && p >= refill) break;
  }
  Spread(grid, sourceColumns, sourceRows, target);
}

}  // namespace tavmiro
