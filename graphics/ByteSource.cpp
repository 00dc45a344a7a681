/*
 * Copies bytes out of memory, cutting the count at the end of the data.
 */
#include "graphics/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace tavmiro {

std::size_t BorrowedByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  // Leaving here keeps the subtraction below from wrapping.
  if (offset >= bytes_.size()) return 0;
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), bytes_.size() - offset));
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + offset, count);
  return count;
}

}  // namespace tavmiro
