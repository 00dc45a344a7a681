// Hostile older-layout payloads: a few bytes of strip header can promise any number of cells.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "iconset/ImageList.h"
#include "storage/Payload.h"

namespace tavmiro {
namespace {

std::vector<std::uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(TAVMIRO_TEST_DATA) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PayloadLimitsTest, AStripPromisingTooManyCellsIsRefusedLikeAPictureTooLarge) {
  // 4096 x 4096 pixels of 16 x 16 cells, every cell wanted: 32,766 images.
  TImageList set;
  try {
    ReadPayload(set, Fixture("older-layout-many-cells.il"));
    ADD_FAILURE() << "read without an error";
  } catch (const EInvalidGraphic& error) {
    EXPECT_EQ(error.Message(), messages::kInvalidBitmap);
  }
  EXPECT_EQ(set.ImageCount(), 0);
}

TEST(PayloadLimitsTest, TheCellsWithinTheLimitAreRead) {
  std::vector<std::uint8_t> payload = Fixture("older-layout-many-cells.il");
  payload[4] = 0x00;  // image count 1024: 1024 x 16 x 16 pixels, the most the reader makes
  payload[5] = 0x04;
  payload[6] = payload[7] = 0x00;
  TImageList set;
  ReadPayload(set, payload);
  ASSERT_EQ(set.ImageCount(), 1024);
  // The strip holds no pixel data: missing pixels are black; no mask strip: opaque.
  EXPECT_EQ(set.ImageAt(1023).pixels, std::vector<Colour>(256, colours::kBlack));
  EXPECT_EQ(set.ImageAt(1023).mask, std::vector<std::uint8_t>(256, 0));

  payload[4] = 0x01;  // 1025
  EXPECT_THROW(ReadPayload(set, payload), EInvalidGraphic);
  EXPECT_EQ(set.ImageCount(), 0);
}

TEST(PayloadLimitsTest, OnlyTheWantedCellsOfAHugeStripAreDecoded) {
  // 20000 x 20000 pixels (more than a picture may hold decoded whole), two cells wanted; the
  // first row of the strip (stored last) is missing, so every cell pixel is black.
  TImageList set;
  ReadPayload(set, Fixture("older-layout-two-cells-of-a-huge-strip.il"));
  ASSERT_EQ(set.ImageCount(), 2);
  EXPECT_EQ(set.ImageAt(0).pixels, std::vector<Colour>(256, colours::kBlack));
  EXPECT_EQ(set.ImageAt(1).pixels, std::vector<Colour>(256, colours::kBlack));
}

}  // namespace
}  // namespace tavmiro
