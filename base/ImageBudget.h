#pragma once
// The decoded-image budget: no input, however small, makes the program hold more decoded image
// data than this. Images cost 4 bytes a pixel, which also covers their one-bit masks.

#include <cstdint>

namespace tavmiro {

inline constexpr std::uint64_t kDecodedImageBudget = std::uint64_t{256} << 20;

// The bytes that count images of width x height cost, saturating instead of overflowing.
std::uint64_t DecodedImageBytes(std::uint64_t width, std::uint64_t height, std::uint64_t count);

// Raises EImageTooLarge "イメージが大きすぎます (W×H、N 個)" when count images of width x height
// would pass the budget (a reader may hold itself to a smaller one). Call it before allocating.
void CheckDecodedImageBudget(std::uint64_t width, std::uint64_t height, std::uint64_t count,
                             std::uint64_t budget = kDecodedImageBudget);

}  // namespace tavmiro
