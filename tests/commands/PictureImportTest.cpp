#include "commands/PictureImport.h"

#include <gtest/gtest.h>

#include <cctype>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandTestSupport.h"

namespace tavmiro::test {
namespace {

constexpr Colour kInk = Rgb(0x20, 0x40, 0x60);
constexpr Colour kGreen = Rgb(0, 0xFF, 0);

// One pixel of alpha a and colour kInk, taken with the given matte: what the slot shows.
struct AlphaCase {
  std::string name;
  std::uint8_t alpha;
  std::optional<Colour> matte;
  std::optional<Colour> shown;  // nothing: transparent
};

void PrintTo(const AlphaCase& c, std::ostream* out) {
  *out << c.name;
}

class TakePictureAlphaTest : public ::testing::TestWithParam<AlphaCase> {};

// A 2 x 1 picture, the pixel under test beside an opaque one, taken at its own size and enlarged
// onto 4 x 2: the rule is the same at any size.
TEST_P(TakePictureAlphaTest, AlphaGivesTheMaskAndBlendsOverTheMatte) {
  const AlphaCase& c = GetParam();
  const Picture picture = AlphaPicture(2, 1, [&](int x, int) {
    return x == 0 ? (std::uint32_t{c.alpha} << 24) | 0x204060u : 0xFF00FF00u;
  });
  for (const auto& [width, height] : {std::pair{2, 1}, std::pair{4, 2}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // The transparent pixel, on the green, is read only when the picture is fully opaque.
    const ImportSettings settings{PixelPosition{width - 1, 0}, c.matte};
    const MaskedBitmap taken = TakePicture(picture, width, height, settings);
    ASSERT_EQ(taken.image.Width(), width);
    ASSERT_EQ(taken.mask.Height(), height);
    EXPECT_EQ(taken.mask.Pixel(0, 0), c.shown ? colours::kBlack : colours::kWhite);
    if (c.shown) {
      EXPECT_EQ(taken.image.Pixel(0, 0), *c.shown);
    }
    // The opaque neighbour stays as it is, whether or not the picture brings its own mask.
    const bool ownMask = c.alpha < 255;
    EXPECT_EQ(BringsItsOwnMask(picture, width, height), ownMask);
    EXPECT_EQ(taken.mask.Pixel(width - 1, 0), ownMask ? colours::kBlack : colours::kWhite);
    EXPECT_EQ(taken.image.Pixel(width - 1, 0), kGreen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TakePictureAlphaTest,
    ::testing::Values(
        AlphaCase{"alpha 0 transparent", 0, colours::kMatte, std::nullopt},
        AlphaCase{"alpha 127 transparent", 127, colours::kMatte, std::nullopt},
        AlphaCase{"alpha 128 over the button face", 128, colours::kMatte, Rgb(0x88, 0x98, 0xA8)},
        AlphaCase{"alpha 200 over the button face", 200, colours::kMatte, Rgb(0x4D, 0x66, 0x7F)},
        AlphaCase{"alpha 254 over azure", 254, Rgb(0, 0x80, 0xFF), Rgb(0x20, 0x40, 0x61)},
        AlphaCase{"alpha 128 over a system colour", 128, colours::kButtonFace,
                  Rgb(0x88, 0x98, 0xA8)},
        AlphaCase{"alpha 255 as it is", 255, colours::kMatte, kInk},
        AlphaCase{"alpha 127 without a matte", 127, std::nullopt, std::nullopt},
        AlphaCase{"alpha 128 without a matte keeps its colour", 128, std::nullopt, kInk}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// A fully opaque picture loses every pixel of the colour at the transparent pixel, nothing else;
// no pixel, or one outside the image, makes nothing transparent.
TEST(TakePictureTest, OpaquePictureLosesTheColourAtTheTransparentPixel) {
  // 1 x 1 green stretched onto 16 x 16 (the picture the preview once showed whole).
  const Picture green = AlphaPicture(1, 1, [](int, int) { return 0xFF00FF00u; });
  const auto transparentCount = [](const MaskedBitmap& taken) {
    int count = 0;
    for (int y = 0; y < taken.mask.Height(); ++y) {
      for (int x = 0; x < taken.mask.Width(); ++x)
        count += taken.mask.Pixel(x, y) == colours::kWhite;
    }
    return count;
  };
  struct Row {
    const char* name;
    std::optional<PixelPosition> pixel;
    int transparent;
  };
  for (const Row& row :
       {Row{"bottom-left", PixelPosition{0, 15}, 256}, Row{"none", std::nullopt, 0},
        Row{"outside", PixelPosition{16, 3}, 0}, Row{"negative", PixelPosition{-1, 0}, 0}}) {
    SCOPED_TRACE(row.name);
    const MaskedBitmap taken =
        TakePicture(green, kImportSide, kImportSide, ImportSettings{row.pixel, colours::kMatte});
    EXPECT_EQ(transparentCount(taken), row.transparent);
    EXPECT_EQ(taken.image.Pixel(7, 7), kGreen);
  }
  // An empty picture (a 0-byte file) gives white, and white is then the colour read.
  const MaskedBitmap empty =
      TakePicture(Picture(), kImportSide, kImportSide, {PixelPosition{0, 0}, colours::kMatte});
  EXPECT_EQ(empty.image.Pixel(3, 3), colours::kWhite);
  EXPECT_EQ(transparentCount(empty), 256);
}

TEST(TakePictureTest, TransparencyModePixels) {
  const std::optional<PixelPosition> expected[] = {PixelPosition{0, 0},  PixelPosition{0, 15},
                                                   PixelPosition{15, 0}, PixelPosition{15, 15},
                                                   std::nullopt,         std::nullopt};
  for (int mode = 0; mode <= 5; ++mode) {
    EXPECT_EQ(TransparencyModePixel(mode), expected[mode]) << mode;
  }
  EXPECT_EQ(TransparencyModePixel(9), std::nullopt);
}

}  // namespace
}  // namespace tavmiro::test
