/*
 * Serves reads of one byte range of a source from a single buffered chunk and one remembered hole.
 * Fetch, which Byte goes through, tries the buffer, then the hole, and only then asks the source
 * where data comes next. Hold reloads the buffer when too little is left in it, and Zeros sees
 * only what is buffered, so Hold comes first. Each reload overwrites the same buffer, so earlier
 * pointers and spans must not be used after it.
 */
#include "graphics/PixelDataWindow.h"

#include <algorithm>
#include <cstring>

namespace tavmiro {

std::size_t LeadingZeroBytes(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    // The byte loop below finds the exact stop inside this word, and also covers a tail shorter
    // than 8 bytes.
    if (word != 0) break;
  }
  while (i < count && bytes[i] == 0) ++i;
  return i;
}

PixelDataWindow::PixelDataWindow(const ByteSource& source, std::uint64_t begin,
                                 std::uint64_t length, std::size_t chunk)
    : source_(source),
      begin_(begin),
      length_(length),
      buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, length))) {}

void PixelDataWindow::Load(std::uint64_t at) {
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), length_ - at));
  bufferStart_ = at;
  // A short read shortens the window; a read of nothing makes Holds() false for every position.
  bufferLength_ = source_.ReadAt(begin_ + at, std::span(buffer_).first(count));
}

Piece PixelDataWindow::Fetch(std::uint64_t at, std::uint64_t want) {
  want = std::min(want, length_ - at);
  // Holds() and the hole's test are true also when `at` is below their start (the difference
  // wraps).
  if (Holds(at)) {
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
  Load(at);
  return {buffer_.data(), std::min(want, bufferLength_)};
}

bool PixelDataWindow::Byte(std::uint64_t at, std::uint8_t& out) {
  if (at >= length_) return false;
  const Piece piece = Fetch(at, 1);
  if (piece.length == 0) return false;
  out = piece.bytes != nullptr ? *piece.bytes : 0;
  return true;
}

std::span<const std::uint8_t> PixelDataWindow::Hold(std::uint64_t at, std::size_t want) {
  if (at >= length_) return {};
  const std::uint64_t wanted = std::min<std::uint64_t>({want, buffer_.size(), length_ - at});
  // With a 100-byte window at 0, Hold(90, 20) finds 10 bytes left and reloads from 90.
  if (!Holds(at) || bufferLength_ - (at - bufferStart_) < wanted) Load(at);
  if (!Holds(at)) return {};
  const auto offset = static_cast<std::size_t>(at - bufferStart_);
  return std::span(buffer_).subspan(offset, static_cast<std::size_t>(bufferLength_) - offset);
}

std::uint64_t PixelDataWindow::Zeros(std::uint64_t at) const {
  if (!Holds(at)) return 0;
  const auto offset = static_cast<std::size_t>(at - bufferStart_);
  const std::size_t held = static_cast<std::size_t>(bufferLength_) - offset;
  const std::uint64_t zeros = LeadingZeroBytes(buffer_.data() + offset, held);
  const std::uint64_t windowEnd = bufferStart_ + bufferLength_;
  if (zeros < held || windowEnd >= length_) return zeros;
  const std::uint64_t next = source_.NextDataOffset(begin_ + windowEnd);
  if (next <= begin_ + windowEnd) return zeros;
  // With a window of 0-99, `at` 40 and data resuming at 500: 60 + 500 - 100 = 460 zeros.
  return zeros + std::min(next - begin_, length_) - windowEnd;
}

}  // namespace tavmiro
