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
#include <vector>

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

// The source indices a stretch of sourceSize onto targetSize reads by nearest sample, in order:
// every index when the source is no larger than the target (enlarging repeats them all), else the
// source index of each target index. A picture cut down to these columns and rows stretches onto
// targetSize exactly as the whole picture does, so a reader may keep only them.
inline std::vector<std::int64_t> SampledSourceIndices(std::int64_t sourceSize,
                                                      std::int64_t targetSize) {
  std::vector<std::int64_t> indices;
  const std::int64_t count = sourceSize <= targetSize ? sourceSize : targetSize;
  indices.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (std::int64_t i = 0; i < count; ++i) {
    indices.push_back(sourceSize <= targetSize ? i : StretchSourceIndex(i, targetSize, sourceSize));
  }
  return indices;
}

}  // namespace tavmiro
