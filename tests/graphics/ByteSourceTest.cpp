/*
 * Runs the same reads against a source that keeps its bytes and one that borrows them, since
 * callers must not see a difference. Reads are expected to come back short at the end of the data,
 * not to fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "graphics/ByteSource.h"

namespace tavmiro {
namespace {

// The bytes 1, 2, 3 kept by the source or borrowed from `kept`.
struct SourceCase {
  const char* name;
  std::function<std::unique_ptr<ByteSource>(const std::vector<std::uint8_t>& kept)> make;
};

void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << c.name;
}

class ByteSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ByteSourceTest, ReadsWhatIsThereAndNothingPastTheEnd) {
  const std::vector<std::uint8_t> kept = {1, 2, 3};
  // The borrowing source points into kept, which is declared first and so outlives it.
  const std::unique_ptr<ByteSource> source = GetParam().make(kept);
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(source->Size(), 3u);
  EXPECT_EQ(source->ReadAt(1, buffer), 2u);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 3);
  EXPECT_EQ(source->ReadAt(3, buffer), 0u);
  // The largest offset plus the 4 bytes asked for would wrap round to 3, so a bounds check on that
  // sum could wrongly pass.
  EXPECT_EQ(source->ReadAt(~std::uint64_t{0}, buffer), 0u);
  EXPECT_EQ(source->ReadAt(0, std::span<std::uint8_t>()), 0u);
  // Without holes the next data is at the offset itself.
  EXPECT_EQ(source->NextDataOffset(2), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ByteSourceTest,
    ::testing::Values(SourceCase{"kept",
                                 [](const std::vector<std::uint8_t>& kept) {
                                   return std::make_unique<MemoryByteSource>(kept);
                                 }},
                      SourceCase{"borrowed", [](const std::vector<std::uint8_t>& kept) {
                                   return std::make_unique<BorrowedByteSource>(kept);
                                 }}));

TEST(ByteSourceTest, AnEmptySourceReadsNothing) {
  EXPECT_EQ(MemoryByteSource({}).ReadAt(0, std::span<std::uint8_t>()), 0u);
  std::array<std::uint8_t, 1> buffer{};
  EXPECT_EQ(BorrowedByteSource({}).ReadAt(0, buffer), 0u);
}

}  // namespace
}  // namespace tavmiro
