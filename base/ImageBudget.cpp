/*
 * Prices decoded images in bytes and refuses those over budget, with products that stick at the
 * 64-bit maximum instead of wrapping round to a small cost.
 */
#include "base/ImageBudget.h"

#include <limits>
#include <string>

#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  // Dividing detects the overflow before it happens; a zero a skips the division and gives 0.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

}  // namespace

std::uint64_t DecodedImageBytes(std::uint64_t width, std::uint64_t height, std::uint64_t count) {
  return SaturatingProduct(SaturatingProduct(SaturatingProduct(width, height), count), 4);
}

void CheckDecodedImageBudget(std::uint64_t width, std::uint64_t height, std::uint64_t count,
                             std::uint64_t budget) {
  // The limit is inclusive: one 8192 x 8192 image costs 268435456 bytes, exactly the default
  // budget, and passes.
  if (DecodedImageBytes(width, height, count) <= budget) return;
  throw EImageTooLarge(
      messages::Format(messages::kImageTooLarge,
                       {std::to_string(width), std::to_string(height), std::to_string(count)}));
}

}  // namespace tavmiro
