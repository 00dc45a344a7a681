#pragma once
// Which source pixels a stretched target pixel takes.
//
// A picture of S columns stretched onto n target columns: target column x takes source column
// floor(x * S / n), counted from the left; rows likewise, counted from the top of the picture as
// displayed. Width and height are stretched independently and nothing is blended. A 1-bit picture
// instead combines, by bitwise AND of their colours, every source column from floor(x * S / n) up
// to, not including, max(floor((x + 1) * S / n), floor(x * S / n) + 1): the ranges of all target
// columns cover every source column when shrinking, so black survives, and hold one column each
// when enlarging. All arithmetic is 64-bit.

#include <cstdint>

namespace tavmiro {

struct SourceSpan {
  std::int64_t first = 0;
  std::int64_t end = 0;  // exclusive; always > first
};

// The source index of target index `target` (0 <= target < targetSize, both sizes > 0).
constexpr std::int64_t StretchSourceIndex(std::int64_t target, std::int64_t targetSize,
                                          std::int64_t sourceSize) {
  return target * sourceSize / targetSize;
}

// The source indices a 1-bit picture combines for target index `target`.
constexpr SourceSpan StretchSourceSpan(std::int64_t target, std::int64_t targetSize,
                                       std::int64_t sourceSize) {
  const std::int64_t first = StretchSourceIndex(target, targetSize, sourceSize);
  const std::int64_t next = StretchSourceIndex(target + 1, targetSize, sourceSize);
  return {first, next > first ? next : first + 1};
}

}  // namespace tavmiro
