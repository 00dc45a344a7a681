#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>

#include "graphics/ByteSource.h"

namespace tavmiro {
namespace {

TEST(MemoryByteSource, ReadsWhatIsThereAndNothingPastTheEnd) {
  const MemoryByteSource source({1, 2, 3});
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(source.Size(), 3u);
  EXPECT_EQ(source.ReadAt(1, buffer), 2u);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 3);
  EXPECT_EQ(source.ReadAt(3, buffer), 0u);
  EXPECT_EQ(source.ReadAt(~std::uint64_t{0}, buffer), 0u);
  EXPECT_EQ(source.ReadAt(0, std::span<std::uint8_t>()), 0u);
  EXPECT_EQ(MemoryByteSource({}).ReadAt(0, std::span<std::uint8_t>()), 0u);
}

}  // namespace
}  // namespace tavmiro
