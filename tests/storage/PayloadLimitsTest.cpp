// Hostile payloads: a few bytes of strip header can promise any number of cells, and a few
// megabytes of one-bit strips any number of large images. What they make is held to the
// decoded-image budget, refused before anything is allocated.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "iconset/ImageList.h"
#include "storage/Payload.h"
#include "tests/graphics/BmpBuilder.h"

namespace tavmiro {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TAVMIRO_TEST_DATA) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(Bytes& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Set32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A bitmap file of 1 or 8 bits per pixel (a grey palette) with the given pixel data, however
// little of the picture it holds.
Bytes StripFile(int bits, std::uint32_t compression, std::int32_t width, std::int32_t height,
                const Bytes& data) {
  bmptest::BmpFile file;
  file.width = width;
  file.height = height;
  file.bitsPerPixel = static_cast<std::uint16_t>(bits);
  file.compression = compression;
  const std::uint32_t entries = 1u << bits;
  for (std::uint32_t e = 0; e < entries; ++e) {
    const auto grey = static_cast<std::uint8_t>(e * 255 / (entries - 1));
    file.palette.push_back(Rgb(grey, grey, grey));
  }
  file.pixels = data;
  return bmptest::Build(bmptest::AsWritten(file));
}

Bytes OlderPayload(const Bytes& strip, std::int32_t count, const Bytes& mask = {}) {
  Bytes payload;
  Put(payload, static_cast<std::uint32_t>(strip.size()), 4);
  Put(payload, static_cast<std::uint32_t>(count), 4);
  payload.insert(payload.end(), strip.begin(), strip.end());
  payload.insert(payload.end(), mask.begin(), mask.end());
  return payload;
}

std::string TooLarge(int side, int count) {
  return messages::Format(messages::kImageTooLarge,
                          {std::to_string(side), std::to_string(side), std::to_string(count)});
}

struct BombCase {
  const char* name;
  Bytes payload;
  int cellSide;
  int images;                          // when read
  std::optional<std::string> refusal;  // else
};

void PrintTo(const BombCase& c, std::ostream* out) {
  *out << c.name;
}

class OlderLayoutBombTest : public ::testing::TestWithParam<BombCase> {};

TEST_P(OlderLayoutBombTest, MakesAtMostTheBudgetsImages) {
  const BombCase& c = GetParam();
  TImageList set;
  set.SetSize(c.cellSide, c.cellSide);
  try {
    ReadPayload(set, c.payload);
    ASSERT_FALSE(c.refusal) << "read without an error";
    ASSERT_EQ(set.ImageCount(), c.images);
    // The strips hold no pixel data for these cells: missing pixels are black; no mask: opaque.
    const Image& last = set.ImageAt(c.images - 1);
    const std::size_t pixels = static_cast<std::size_t>(c.cellSide) * c.cellSide;
    EXPECT_EQ(last.pixels, std::vector<Colour>(pixels, colours::kBlack));
    EXPECT_EQ(last.mask, std::vector<std::uint8_t>(pixels, 0));
  } catch (const EImageTooLarge& error) {
    ASSERT_TRUE(c.refusal) << error.Message();
    EXPECT_EQ(error.Message(), *c.refusal);
    EXPECT_EQ(set.ImageCount(), 0);
  }
}

Bytes WithCount(Bytes payload, std::int32_t count) {
  Set32(payload, 4, static_cast<std::uint32_t>(count));
  return payload;
}

// 8-bit run-length data: a run of 255 pixels of index 1, then the end of the picture.
const Bytes kRuns = {0xFF, 0x01, 0x00, 0x01};

INSTANTIATE_TEST_SUITE_P(
    Payloads, OlderLayoutBombTest,
    ::testing::Values(
        // 70 bytes: a 4096 x 4096 one-bit strip without pixel data, every cell wanted. Its 16 x 16
        // cells are capped by what a payload holds (32,766), which fits the budget: all are read.
        BombCase{"every 16x16 cell of a 4096x4096 strip", Fixture("older-layout-many-cells.il"), 16,
                 32766, std::nullopt},
        BombCase{"every 4096x4096 cell of a 20000x20000 strip",
                 WithCount(Fixture("older-layout-two-cells-of-a-huge-strip.il"), -1), 4096, 0,
                 TooLarge(4096, 16)},
        BombCase{"run-length strip of 65535x65535, 256x256 cells",
                 OlderPayload(StripFile(8, 1, 65535, 65535, kRuns), -1), 256, 0,
                 TooLarge(256, 32766)},
        BombCase{"run-length strip of 2^31-1 x 16, 16x16 cells",
                 OlderPayload(StripFile(8, 1, 0x7FFFFFFF, 16, kRuns), -1), 16, 32766, std::nullopt},
        BombCase{"17 cells of 2048x2048, one past the budget",
                 OlderPayload(StripFile(1, 0, 2048, 2048 * 17, {}), -1), 2048, 0,
                 TooLarge(2048, 17)},
        BombCase{"the count field asks for one of them",
                 OlderPayload(StripFile(1, 0, 2048, 2048 * 17, {}), 1), 2048, 1, std::nullopt}));

TEST(PayloadLimitsTest, OnlyTheWantedCellsOfAHugeStripAreDecoded) {
  // 20000 x 20000 pixels (more than a picture may hold decoded whole), two cells wanted; the
  // first row of the strip (stored last) is missing, so every cell pixel is black.
  TImageList set;
  ReadPayload(set, Fixture("older-layout-two-cells-of-a-huge-strip.il"));
  ASSERT_EQ(set.ImageCount(), 2);
  EXPECT_EQ(set.ImageAt(0).pixels, std::vector<Colour>(256, colours::kBlack));
  EXPECT_EQ(set.ImageAt(1).pixels, std::vector<Colour>(256, colours::kBlack));
}

TEST(PayloadLimitsTest, ACurrentLayoutOfImagesPastTheBudgetIsRefusedBeforeTheyAreMade) {
  // Five images of 4096 x 4096 (320 MB decoded) in one-bit strips of one cell column: 21 MB.
  constexpr std::uint32_t kSide = 4096;
  constexpr std::uint32_t kCount = 5;
  Bytes payload = {'I', 'L'};
  for (std::uint32_t value : {0x0101u, kCount, kCount, 4u, kSide, kSide}) Put(payload, value, 2);
  Put(payload, 0xFFFFFFFF, 4);
  Put(payload, 0x10FF, 2);
  for (int i = 0; i < 4; ++i) Put(payload, 0xFFFF, 2);
  const Bytes rows(kSide / 8 * kSide * kCount, 0);
  for (int strip = 0; strip < 2; ++strip) {
    const Bytes file = StripFile(1, 0, kSide, kSide * kCount, rows);
    payload.insert(payload.end(), file.begin(), file.end());
  }
  TImageList set;
  try {
    ReadPayload(set, payload);
    ADD_FAILURE() << "read without an error";
  } catch (const EImageTooLarge& error) {
    EXPECT_EQ(error.Message(), TooLarge(kSide, kCount));
  }
  EXPECT_EQ(set.ImageCount(), 0);
}

TEST(PayloadLimitsTest, TheWriterCountsEveryCellOfItsStripsAgainstTheBudget) {
  const Image image{std::vector<Colour>(4, colours::kBlack), std::vector<std::uint8_t>(4, 0)};
  const struct {
    int images;
    std::optional<int> keptCapacity;
    std::uint64_t cells;
  } cases[] = {
      {0, std::nullopt, 4}, {3, std::nullopt, 4}, {4, std::nullopt, 8}, {1, 9, 12}, {5, 3, 8}};
  for (const auto& c : cases) {
    TImageList set;
    set.SetSize(2, 2);
    for (int i = 0; i < c.images; ++i) set.AddImage(image);
    if (c.keptCapacity) set.SetKeptPayloadHeader(PayloadHeaderState{*c.keptCapacity, 4, 0x10FF});
    EXPECT_EQ(WrittenPayloadCells(set), c.cells) << c.images;
  }

  // A set without images but of the largest cells, read from a file with room for five: written
  // again, its strips would hold two rows of four cells, a payload of 285 MB. One row (142 MB)
  // is within the budget.
  TImageList set;
  set.SetSize(4096, 4096);
  set.SetKeptPayloadHeader(PayloadHeaderState{5, 4, 0x10FF});
  try {
    WritePayload(set);
    ADD_FAILURE() << "written without an error";
  } catch (const EImageTooLarge& error) {
    EXPECT_EQ(error.Message(), TooLarge(4096, 8));
  }
  set.SetKeptPayloadHeader(std::nullopt);
  EXPECT_EQ(WritePayload(set).size(), 142'606'502u);
}

}  // namespace
}  // namespace tavmiro
