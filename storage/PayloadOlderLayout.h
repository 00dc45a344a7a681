#pragma once
// The image-list payload's older layout, read only; private to storage/Payload.cpp, which tells
// the layouts apart and reads either. Little-endian:
//
//   offset               size     field
//   0                    4        strip length L (signed)
//   4                    4        image count (signed; negative = every whole cell)
//   8                    L        image strip, a bitmap file
//   8 + L                rest     mask strip, a bitmap file (white = transparent)
// Its cells have the set's current image size.

#include <cstddef>
#include <cstdint>
#include <span>

#include "storage/Payload.h"

namespace tavmiro {

inline constexpr std::size_t kOlderStripLengthOffset = 0;
inline constexpr std::size_t kOlderCountOffset = 4;
inline constexpr std::size_t kOlderImageStripOffset = 8;

// Replaces the set's images by those of the payload, with ReadPayload's errors; the strips are
// decoded from the payload's bytes in place.
void ReadOlderLayout(TImageList& set, std::span<const std::uint8_t> bytes);

// The count and the image strip's depth, as far as the bytes hold them.
void DescribeOlderLayout(std::span<const std::uint8_t> payload, PayloadDescription& description);

}  // namespace tavmiro
