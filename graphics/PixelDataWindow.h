#pragma once
// The one reader of a bitmap file's pixel data, shared by the decoders of every encoding; private
// to graphics/. It reads the source through a window of one chunk, so that sequential and nearby
// reads cost one read of the source per chunk, and it tells the holes of a sparse file (where the
// source reports them) so that they are not read. Positions are relative to the start of the pixel
// data; nothing at or past its length exists.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/ByteSource.h"

namespace tavmiro {

// The window's usual size.
inline constexpr std::size_t kPixelDataChunk = 64 * 1024;

// A stretch of the pixel data from PixelDataWindow::Fetch: `length` bytes at `bytes`, or, when
// `bytes` is null, `length` bytes of a hole in the file, all zero. A length of 0 means the source
// holds nothing there.
struct Piece {
  const std::uint8_t* bytes = nullptr;
  std::uint64_t length = 0;
};

// How many bytes from the start are zero, a machine word at a time.
std::size_t LeadingZeroBytes(const std::uint8_t* bytes, std::size_t count);

class PixelDataWindow {
 public:
  PixelDataWindow(const ByteSource& source, std::uint64_t begin, std::uint64_t length,
                  std::size_t chunk);

  std::uint64_t Length() const { return length_; }

  // The bytes from `at` (below the data's length) on, at most `want` of them (want > 0), or a
  // hole; never more than one chunk.
  Piece Fetch(std::uint64_t at, std::uint64_t want);

  // The byte at `at`, false when the data does not hold it.
  bool Byte(std::uint64_t at, std::uint8_t& out);

  // The bytes from `at` on that the window holds in one piece: at least `want` of them (up to a
  // chunk) where the data has them, else all that are left. Holes are read like any other bytes.
  std::span<const std::uint8_t> Hold(std::uint64_t at, std::size_t want);

  // How many zero bytes follow `at`: those the window holds from `at` (after Hold(at, ...)), and
  // when they reach its end, the hole of the file right after it.
  std::uint64_t Zeros(std::uint64_t at) const;

 private:
  void Load(std::uint64_t at);
  bool Holds(std::uint64_t at) const { return at - bufferStart_ < bufferLength_; }

  const ByteSource& source_;
  std::uint64_t begin_;
  std::uint64_t length_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::uint64_t bufferLength_ = 0;
  std::uint64_t holeStart_ = 0;
  std::uint64_t holeLength_ = 0;
};

}  // namespace tavmiro
