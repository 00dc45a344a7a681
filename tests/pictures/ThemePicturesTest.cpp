// Theme icons read by the platform's readers: a symbolic SVG drawn in the chosen colour, and a
// raster of another size scaled smoothly onto 16 x 16.

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "commands/SourceIcons.h"
#include "iconset/ColourPacking.h"
#include "pictures/PictureReaders.h"
#include "tests/themes/FakeThemes.h"

namespace tavmiro {
namespace {

TEST(ThemePictures, SymbolicIconIsDrawnInTheColourWithItsOwnShape) {
  const testing::FakeThemes tree;
  // Grey on the left half, nothing on the right.
  tree.Write("icons/fake/16x16/actions/edit-cut-symbolic.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
             "<rect width=\"8\" height=\"16\" fill=\"#bebebe\"/></svg>");
  const themes::IconThemes themes(tree.SearchPath());
  ThemeTakeOptions options;
  options.symbolicColour = Rgb(0x00, 0x00, 0xFF);
  const SourceIcon icon = IconFromTheme(themes, "fake", 3, options, ReadIconPictureWithQt);
  ASSERT_TRUE(icon.picture);
  EXPECT_EQ(icon.name, "edit-cut-symbolic");
  EXPECT_EQ(icon.picture->image.Pixel(2, 5), Rgb(0, 0, 0xFF));
  EXPECT_EQ(icon.picture->mask.Pixel(2, 5), colours::kBlack);
  EXPECT_EQ(icon.picture->mask.Pixel(12, 5), colours::kWhite);
}

TEST(ThemePictures, RasterOfAnotherSizeIsScaledSmoothlyAndReportedScaled) {
  const testing::FakeThemes tree;
  // A 24 x 24 picture of one-pixel black and white stripes: a smooth scale mixes them into
  // greys, a stretch would keep black and white pixels.
  QImage stripes(24, 24, QImage::Format_ARGB32);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x)
      stripes.setPixel(x, y, x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  ASSERT_TRUE(
      stripes.save(QString::fromStdString(tree.Path("icons/fake/24x24/actions/edit-copy.png"))));
  const themes::IconThemes themes(tree.SearchPath());

  EXPECT_FALSE(IconFromTheme(themes, "fake", 2, {}, ReadIconPictureWithQt).picture);
  ThemeTakeOptions scaled;
  scaled.allowScaled = true;
  const SourceIcon icon = IconFromTheme(themes, "fake", 2, scaled, ReadIconPictureWithQt);
  ASSERT_TRUE(icon.picture);
  EXPECT_TRUE(icon.scaled);
  std::set<Colour> colours;
  for (int x = 0; x < 16; ++x) colours.insert(icon.picture->image.Pixel(x, 8));
  EXPECT_EQ(colours.count(Rgb(0, 0, 0)), 0u);
  EXPECT_EQ(colours.count(Rgb(0xFF, 0xFF, 0xFF)), 0u);
}

}  // namespace
}  // namespace tavmiro
