/*
 * Pins the limit on decoded image size: what passes, what the refusal says, and that the byte
 * count saturates.
 */
#include "base/ImageBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/Errors.h"

namespace tavmiro {
namespace {

TEST(ImageBudgetTest, AllowsUpToTheBudgetAndRefusesBeyondWithSizeAndCount) {
  // 4096 × 4096 × 4 is 67,108,864 pixels, and 4 bytes for each make 268,435,456.
  EXPECT_NO_THROW(CheckDecodedImageBudget(4096, 4096, 4));  // exactly 256 MB
  EXPECT_NO_THROW(CheckDecodedImageBudget(16, 16, 0));
  try {
    CheckDecodedImageBudget(4096, 4096, 88);
    FAIL() << "no error";
  } catch (const EImageTooLarge& error) {
    EXPECT_EQ(error.Message(), "イメージが大きすぎます (4096×4096、88 個)");
  }
}

TEST(ImageBudgetTest, HugeFactorsSaturateInsteadOfWrapping) {
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(DecodedImageBytes(most, most, most), most);
  // The product is 2^64, which would wrap to 0 and so pass as within the budget.
  EXPECT_EQ(DecodedImageBytes(std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1), most);
  EXPECT_THROW(CheckDecodedImageBudget(std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1),
               EImageTooLarge);
}

}  // namespace
}  // namespace tavmiro
