// The icon themes Debian installs (papirus-icon-theme, oxygen-icon-theme, breeze-icon-theme):
// how many slots each gives at exactly 16 pixels, and Oxygen's pictures taken as an import takes
// them. Skipped with a message where a theme is not installed.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <ostream>
#include <string>

#include "commands/SourceIcons.h"
#include "iconset/ColourPacking.h"
#include "pictures/PictureReaders.h"

namespace tavmiro {
namespace {

// Only the system's folders: a user's own themes must not change the counts.
const std::vector<std::string> kSystemSearchPath = {"/usr/share/icons", "/usr/share/pixmaps"};

bool Installed(const std::string& theme) {
  return std::filesystem::exists("/usr/share/icons/" + theme + "/index.theme");
}

struct CountCase {
  const char* theme;
  const char* package;
  int atLeast;
};

void PrintTo(const CountCase& row, std::ostream* out) {
  *out << row.theme;
}

class InstalledThemeCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(InstalledThemeCount, SlotsAtExactly16Pixels) {
  const CountCase& row = GetParam();
  if (!Installed(row.theme))
    GTEST_SKIP() << row.theme << " is not installed (" << row.package << ")";
  const themes::IconThemes themes(kSystemSearchPath);
  const int count = CountExactSlots(themes, row.theme);
  RecordProperty("slots", count);
  EXPECT_GE(count, row.atLeast);
}

INSTANTIATE_TEST_SUITE_P(Debian, InstalledThemeCount,
                         ::testing::Values(CountCase{"Papirus", "papirus-icon-theme", 87},
                                           CountCase{"oxygen", "oxygen-icon-theme", 86},
                                           CountCase{"breeze", "breeze-icon-theme", 84}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                           return std::string(info.param.theme);
                         });

// The import rule worked out on the PNG itself: alpha below 128 transparent, the rest blended
// over #F0F0F0 and rounded to the 5 bits a channel the set keeps.
MaskedBitmap ExpectedFromPng(const std::string& file) {
  const QImage png = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32);
  MaskedBitmap expected{Bitmap(16, 16), Bitmap(16, 16)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb pixel = png.pixel(x, y);
      const int alpha = qAlpha(pixel);
      if (alpha < 128) continue;  // white mask, white image: transparent
      const auto blend = [&](int channel) {
        return static_cast<std::uint8_t>((channel * alpha + 0xF0 * (255 - alpha) + 127) / 255);
      };
      expected.image.SetPixel(
          x, y, StoredColour(Rgb(blend(qRed(pixel)), blend(qGreen(pixel)), blend(qBlue(pixel)))));
      expected.mask.SetPixel(x, y, colours::kBlack);
    }
  }
  return expected;
}

TEST(InstalledThemes, OxygenIconsLandPixelForPixel) {
  if (!Installed("oxygen")) GTEST_SKIP() << "oxygen is not installed (oxygen-icon-theme)";
  const themes::IconThemes themes(kSystemSearchPath);
  for (const auto& [slot, name] : std::vector<std::pair<int, std::string>>{
           {2, "edit-copy"}, {3, "edit-cut"}, {5, "document-print"}}) {
    SCOPED_TRACE(name);
    const SourceIcon icon = IconFromTheme(themes, "oxygen", slot, {}, ReadIconPictureWithQt);
    ASSERT_TRUE(icon.picture);
    EXPECT_EQ(icon.name, name);
    EXPECT_EQ(icon.file, std::filesystem::canonical("/usr/share/icons/oxygen/base/16x16/actions/" +
                                                    name + ".png")
                             .string());
    EXPECT_FALSE(icon.scaled);
    const MaskedBitmap expected = ExpectedFromPng(icon.file);
    EXPECT_EQ(icon.picture->mask, expected.mask);
    // Transparent pixels: the image's colour there is whatever the stretch left; compare the rest.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (expected.mask.Pixel(x, y) != colours::kBlack) continue;
        EXPECT_EQ(icon.picture->image.Pixel(x, y), expected.image.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tavmiro
