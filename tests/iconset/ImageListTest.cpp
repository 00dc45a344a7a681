/*
 * Checks TImageList, a set of equally sized images held as pixels plus a mask, through its public
 * methods alone. Pattern and SetOf build images whose colours encode position and image number, so
 * a test can tell from one pixel which image it got and where it was cut; SeedOf and ExpectError
 * read that number and the error text back. The tests build their own sets and share no state.
 * They cover attributes, replacing, drawing, appending, copying, and lastly a packed stored form
 * that is expanded on demand. A set's size has to be chosen before images go in, since a new size
 * empties it.
 */
#include "iconset/ImageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Errors.h"
#include "base/Messages.h"
#include "iconset/ColourPacking.h"

namespace tavmiro {
namespace {

// A bitmap whose pixel (x, y) is Rgb(8x, 8y, seed): every pixel tells where it came from.
Bitmap Pattern(int width, int height, std::uint8_t seed) {
  // The casts keep the low eight bits, so positions are distinct for sides up to 32: column 31
  // gives 248, while column 32 gives 256, stored as 0 like column 0. Larger patterns are told
  // apart by their seed.
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.SetPixel(
          x, y, Rgb(static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(8 * y), seed));
    }
  }
  return bitmap;
}

// A set of the given image size with `count` pattern images, the left column transparent.
TImageList SetOf(int count, int side = 16) {
  TImageList set;
  // Comes before the images: AddImage refuses pixels that do not match the set's size, and a later
  // change of size would remove what was added.
  set.SetSize(side, side);
  for (int i = 0; i < count; ++i) {
    Image image;
    // Seeds start at 1, so image 0 has blue 1 and cannot be confused with black, whose blue is 0.
    const Bitmap bitmap = Pattern(side, side, static_cast<std::uint8_t>(i + 1));
    image.pixels = bitmap.Pixels();
    // One mask byte per pixel, in row order: 0 is opaque, 1 is transparent.
    image.mask.assign(image.pixels.size(), 0);
    for (int y = 0; y < side; ++y) image.mask[static_cast<std::size_t>(y * side)] = 1;
    set.AddImage(image);
  }
  return set;
}

// The seed of the image that left a pattern pixel.
int SeedOf(const Image& image) {
  // Pixel 1 is (1, 0), the first beside the transparent left column. Pixel 0 would not do: in a
  // set from SetOf it is stored black and its seed is lost.
  return Blue(image.pixels[1]);
}

// Passes only if the operation throws Exception, or a type derived from it, with exactly this
// message. An exception of another type is not caught here and fails the test through the
// framework. Both failures recorded here are non-fatal, so the checks after the call still run.
template <typename Exception>
void ExpectError(const std::function<void()>& operation, const std::string& message) {
  try {
    operation();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), message);
  }
}

// A slot shows something as long as one pixel of its mask is opaque; a slot past the images shows
// nothing.
TEST(ImageListTest, HasVisiblePixelWhileOneMaskPixelIsOpaque) {
  TImageList set = SetOf(1);
  // Taken by value, so the mask edits below change this local image and leave slot 0 of the set
  // alone.
  Image image = set.ImageAt(0);
  image.mask.assign(image.mask.size(), 1);
  set.AddImage(image);  // all transparent
  image.mask.back() = 0;
  set.AddImage(image);  // only the bottom-right pixel shows
  EXPECT_TRUE(set.HasVisiblePixel(0));
  EXPECT_FALSE(set.HasVisiblePixel(1));
  EXPECT_TRUE(set.HasVisiblePixel(2));
  // Index 3 equals the image count, the first index past the end.
  EXPECT_FALSE(set.HasVisiblePixel(3));
  EXPECT_FALSE(set.HasVisiblePixel(-1));
}

// Tests further down rely on these defaults: they add 16 x 16 images without calling SetSize, and
// expect AllocBy 4 where nothing was assigned.
TEST(ImageListTest, StartsWithTheInitialAttributes) {
  const TImageList set;
  EXPECT_EQ(set.Width(), 16);
  EXPECT_EQ(set.Height(), 16);
  EXPECT_EQ(set.ImageCount(), 0);
  EXPECT_TRUE(set.Masked());
  EXPECT_EQ(set.AllocBy(), 4);
  EXPECT_EQ(set.BkColor(), colours::kNone);
  EXPECT_EQ(set.BlendColor(), colours::kNone);
  EXPECT_EQ(set.DrawingStyle(), DrawingStyle::dsNormal);
  EXPECT_EQ(set.ImageType(), ImageType::itImage);
  EXPECT_FALSE(set.ShareImages());
  EXPECT_EQ(set.Tag(), 0);
  EXPECT_FALSE(set.KeptPayloadHeader().has_value());
}

TEST(ImageListTest, ANewImageSizeRemovesEveryImageAndTheKeptHeader) {
  TImageList set = SetOf(87);
  set.SetKeptPayloadHeader(PayloadHeaderState{89, 4, 0x10FF});
  // Setting the current value has to return early; a setter that cleared without comparing would
  // drop all 87 images here.
  set.SetHeight(16);  // unchanged value: nothing happens
  set.SetWidth(16);
  EXPECT_EQ(set.ImageCount(), 87);
  EXPECT_TRUE(set.KeptPayloadHeader().has_value());

  // One changed dimension is enough to empty the set, and the other keeps its value.
  set.SetHeight(32);
  EXPECT_EQ(set.ImageCount(), 0);
  EXPECT_EQ(set.Height(), 32);
  EXPECT_EQ(set.Width(), 16);
  EXPECT_FALSE(set.KeptPayloadHeader().has_value());
}

TEST(ImageListTest, RefusesSizesAndGrowthStepsItCannotHold) {
  TImageList set = SetOf(3);
  // Zero, a negative side and one past the maximum: the values at and just beyond both ends of the
  // range.
  for (int side : {0, -1, TImageList::kMaxImageSide + 1}) {
    const std::string message =
        messages::Format(messages::kImageSizeOutOfRange, {std::to_string(side)});
    ExpectError<EInvalidOperation>([&] { set.SetWidth(side); }, message);
    ExpectError<EInvalidOperation>([&] { set.SetHeight(side); }, message);
    // The width 32 is valid and only the height is wrong. The width still being 16 below shows
    // that both are checked before either is stored.
    ExpectError<EInvalidOperation>([&] { set.SetSize(32, side); }, message);
  }
  ExpectError<EInvalidOperation>([&] { set.SetAllocBy(0); },
                                 messages::Format(messages::kAllocByOutOfRange, {"0"}));
  EXPECT_EQ(set.Width(), 16);
  EXPECT_EQ(set.Height(), 16);
  EXPECT_EQ(set.ImageCount(), 3);
  EXPECT_EQ(set.AllocBy(), 4);
  // The maximum itself is accepted, so the upper limit is inclusive.
  set.SetSize(TImageList::kMaxImageSide, 1);
  EXPECT_EQ(set.Width(), TImageList::kMaxImageSide);
}

TEST(ImageListTest, BackgroundColourIsKeptInItsReportedForm) {
  // The special values for none and default stay as they are, a system colour is reported as the
  // colour it resolves to, and other values lose their top byte: 0x12345678 becomes 0x00345678.
  const struct {
    Colour set;
    Colour reported;
  } cases[] = {
      {colours::kNone, colours::kNone},
      {colours::kDefault, colours::kDefault},
      {0x00123456, 0x00123456},
      {0x12345678, 0x00345678},
      {colours::kHighlight, SystemColour(13)},
  };
  for (const auto& c : cases) {
    TImageList set;
    set.SetBkColor(c.set);
    EXPECT_EQ(set.BkColor(), c.reported) << std::hex << c.set;
  }
}

TEST(ImageListTest, ReplaceWithTransparentColorMasksExactlyThatColour) {
  TImageList set = SetOf(2);
  // The differing widths matter: row 1 starts at pixel 20 of the bitmap but at pixel 16 of the
  // image, so a copy that ignored rows would shift everything after the first. Blue is 9
  // throughout, so the pattern itself holds no white.
  Bitmap bitmap = Pattern(20, 20, 9);  // larger: the top-left block is taken
  bitmap.SetPixel(3, 4, colours::kWhite);
  bitmap.SetPixel(5, 6, colours::kWhite);

  set.ReplaceWithTransparentColor(1, bitmap, colours::kWhite);
  const Image& image = set.ImageAt(1);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * 16 + x);
      const bool white = (x == 3 && y == 4) || (x == 5 && y == 6);
      EXPECT_EQ(image.mask[at], white ? 1 : 0);
      // A masked pixel loses its colour and is stored black, here even though it was white in the
      // bitmap.
      EXPECT_EQ(image.pixels[at], white ? colours::kBlack : bitmap.Pixel(x, y));
    }
  }
  EXPECT_EQ(SeedOf(set.ImageAt(0)), 1);

  // A colour that no pixel has, and "no transparent colour": fully opaque.
  for (Colour colour : {Rgb(1, 2, 3), colours::kOutside}) {
    // Each call builds the mask afresh: image 0 began with a transparent left column, and none of
    // it remains.
    set.ReplaceWithTransparentColor(0, bitmap, colour);
    EXPECT_EQ(set.ImageAt(0).mask, std::vector<std::uint8_t>(256, 0));
  }
}

TEST(ImageListTest, ReplaceChecksTheSizeBeforeTheIndexAndChangesNothingOnError) {
  const TImageList before = SetOf(2);
  TImageList set = before;
  const Bitmap small(15, 16);
  const Bitmap low(16, 15);
  const Bitmap fits(16, 16);
  const std::string size(messages::kInvalidImageSize);
  const std::string index(messages::kReplaceImageFailed);

  // Both arguments are wrong, the width 15 and the index 5. Getting the size message is what
  // proves the order of the checks.
  ExpectError<EInvalidOperation>([&] { set.ReplaceWithTransparentColor(5, small, 0); }, size);
  ExpectError<EInvalidOperation>([&] { set.ReplaceWithTransparentColor(0, low, 0); }, size);
  ExpectError<EInvalidOperation>([&] { set.ReplaceWithTransparentColor(2, fits, 0); }, index);
  ExpectError<EInvalidOperation>([&] { set.ReplaceWithTransparentColor(-1, fits, 0); }, index);
  // Here the image fits and only the mask is too small, again with a bad index: the mask's size is
  // also checked before the index.
  ExpectError<EInvalidOperation>([&] { set.ReplaceImage(9, fits, small); }, size);
  ExpectError<EInvalidOperation>([&] { set.ReplaceImage(0, low, fits); }, size);
  ExpectError<EInvalidOperation>([&] { set.ReplaceImage(2, fits, fits); }, index);
  EXPECT_EQ(set.ImageCount(), 2);
  EXPECT_EQ(set.ImageAt(0), before.ImageAt(0));
  EXPECT_EQ(set.ImageAt(1), before.ImageAt(1));
}

TEST(ImageListTest, ReplaceImageTakesWhiteMaskPixelsAsTransparent) {
  TImageList set = SetOf(1);
  // A new bitmap starts out white, so this one serves both as picture and as an all-transparent
  // mask.
  const Bitmap white(16, 16);
  set.ReplaceImage(0, white, white);
  EXPECT_EQ(set.ImageAt(0).mask, std::vector<std::uint8_t>(256, 1));
  EXPECT_EQ(set.ImageAt(0).pixels, std::vector<Colour>(256, colours::kBlack));

  Bitmap mask(16, 16);
  // Only pure white counts as transparent. The rest of this mask stays white, so (0, 0) becomes
  // the image's single opaque pixel.
  mask.SetPixel(0, 0, Rgb(0xFF, 0xFF, 0xFE));  // almost white is opaque
  const Bitmap image = Pattern(16, 16, 7);
  set.ReplaceImage(0, image, mask);
  EXPECT_EQ(set.ImageAt(0).mask[0], 0);
  EXPECT_EQ(set.ImageAt(0).mask[1], 1);
  EXPECT_EQ(set.ImageAt(0).pixels[0], image.Pixel(0, 0));
  EXPECT_EQ(set.ImageAt(0).pixels[1], colours::kBlack);
}

TEST(ImageListTest, CopyImageToBitmapDrawsOverTheBitmapAtTheImageSize) {
  const TImageList set = SetOf(2);
  Bitmap onWhite(16, 16);
  set.CopyImageToBitmap(1, onWhite);
  EXPECT_EQ(onWhite.Pixel(0, 5), colours::kWhite);  // transparent column keeps the white
  // Pixel (4, 5) of image 1: 8 * 4 = 32, 8 * 5 = 40, and seed 2.
  EXPECT_EQ(onWhite.Pixel(4, 5), Rgb(32, 40, 2));

  Bitmap large(100, 100);
  large.SetFillColour(Rgb(1, 1, 1));
  large.FillRect({0, 0, 100, 100});
  // The bitmap shrinks from 100 x 100 to 16 x 16 but keeps its content: the old fill still shows
  // through the transparent pixel (0, 0).
  set.CopyImageToBitmap(0, large);
  EXPECT_EQ(large.Width(), 16);
  EXPECT_EQ(large.Height(), 16);
  EXPECT_EQ(large.Pixel(0, 0), Rgb(1, 1, 1));
  EXPECT_EQ(large.Pixel(15, 15), Rgb(120, 120, 1));

  Bitmap untouched = Pattern(16, 16, 50);
  const Bitmap before = untouched;
  // An index outside the set is ignored without an error, unlike in DeleteImage and the replace
  // methods, which throw.
  set.CopyImageToBitmap(2, untouched);
  set.CopyImageToBitmap(-1, untouched);
  EXPECT_EQ(untouched, before);
}

TEST(ImageListTest, DrawImageFollowsTheDrawingSettings) {
  const Colour grey = Rgb(100, 100, 100);
  const Colour image = Rgb(8, 0, 1);  // pixel (1, 0) of image 0
  const Colour blend = Rgb(200, 40, 0);
  // Each case gives the result for one transparent and one opaque pixel. As a mask, transparent
  // draws white and opaque black, whatever the image's colours; a background colour fills only the
  // transparent pixels.
  const struct {
    const char* name;
    std::function<void(TImageList&)> settings;
    Colour transparentPixel;  // what (0, 0) becomes: the left column is transparent
    Colour opaquePixel;       // what (1, 0) becomes
  } cases[] = {
      {"normal", [](TImageList&) {}, grey, image},
      {"transparent", [](TImageList& s) { s.SetDrawingStyle(DrawingStyle::dsTransparent); }, grey,
       image},
      {"focus",
       [&](TImageList& s) {
         // Focus mixes three parts image with one part blend colour, rounding down: red (24 + 200)
         // / 4 = 56, green 40 / 4 = 10, blue 3 / 4 = 0.
         s.SetDrawingStyle(DrawingStyle::dsFocus);
         s.SetBlendColor(blend);
       },
       grey, Rgb((8 * 3 + 200) / 4, 40 / 4, 3 / 4)},
      {"selected",
       [&](TImageList& s) {
         // Selected mixes half and half: red (8 + 200) / 2 = 104, green 40 / 2 = 20, blue 1 / 2 =
         // 0.
         s.SetDrawingStyle(DrawingStyle::dsSelected);
         s.SetBlendColor(blend);
       },
       grey, Rgb((8 + 200) / 2, 20, 0)},
      {"selected, no blend colour: highlight",
       [](TImageList& s) { s.SetDrawingStyle(DrawingStyle::dsSelected); }, grey,
       Rgb((8 + Red(SystemColour(13))) / 2, Green(SystemColour(13)) / 2,
           (1 + Blue(SystemColour(13))) / 2)},
      {"mask", [](TImageList& s) { s.SetImageType(ImageType::itMask); }, colours::kWhite,
       colours::kBlack},
      {"background", [](TImageList& s) { s.SetBkColor(Rgb(0, 0, 255)); }, Rgb(0, 0, 255), image},
      {"default background: window colour", [](TImageList& s) { s.SetBkColor(colours::kDefault); },
       SystemColour(5), image},
  };
  for (const auto& c : cases) {
    // A fresh set for each case, so no setting carries over into the next.
    TImageList set = SetOf(1);
    c.settings(set);
    Bitmap surface(20, 20);
    surface.SetFillColour(grey);
    surface.FillRect({0, 0, 20, 20});
    // Image pixel (0, 0) lands on (2, 3) and (1, 0) on (3, 3), the two places read below.
    set.DrawImage(surface, 2, 3, 0);
    EXPECT_EQ(surface.Pixel(2, 3), c.transparentPixel) << c.name;
    EXPECT_EQ(surface.Pixel(3, 3), c.opaquePixel) << c.name;
    EXPECT_EQ(surface.Pixel(1, 3), grey) << c.name;  // left of the image: untouched
  }
}

TEST(ImageListTest, DrawImageClipsAndIgnoresIndicesOutsideTheSet) {
  const TImageList set = SetOf(1);
  Bitmap surface(8, 8);
  const Bitmap white = surface;
  set.DrawImage(surface, 0, 0, 1);
  set.DrawImage(surface, 0, 0, -1);
  EXPECT_EQ(surface, white);
  // Surface (0, 0) shows image pixel (10, 12), hence Rgb(80, 96, 1). Columns 10 to 15 and rows 12
  // to 15 remain, a 6 x 4 block, so (5, 3) is its last pixel and (6, 0) and (0, 4) lie just
  // outside.
  set.DrawImage(surface, -10, -12, 0);  // only the image's bottom-right corner lands
  EXPECT_EQ(surface.Pixel(0, 0), Rgb(80, 96, 1));
  EXPECT_EQ(surface.Pixel(5, 3), Rgb(120, 120, 1));
  EXPECT_EQ(surface.Pixel(6, 0), colours::kWhite);
  EXPECT_EQ(surface.Pixel(0, 4), colours::kWhite);
}

TEST(ImageListTest, DeleteImageMovesTheRestDown) {
  TImageList set = SetOf(3);
  set.DeleteImage(0);
  // Fatal on purpose: the lines below read indices 0 and 1, which must exist.
  ASSERT_EQ(set.ImageCount(), 2);
  EXPECT_EQ(SeedOf(set.ImageAt(0)), 2);
  EXPECT_EQ(SeedOf(set.ImageAt(1)), 3);

  const std::string message(messages::kInvalidImageListIndex);
  // After the deletion 2 equals the count, so an index that was valid before is refused now.
  ExpectError<EInvalidOperation>([&] { set.DeleteImage(2); }, message);
  ExpectError<EInvalidOperation>([&] { set.DeleteImage(-1); }, message);
  EXPECT_EQ(set.ImageCount(), 2);
}

TEST(ImageListTest, AppendImagesCopiesAtThisSetsSize) {
  TImageList set = SetOf(1);
  // Images of another size are cropped, not scaled. Pixel (15, 15) stays Rgb(120, 120, 2); halving
  // the 32 x 32 image would bring in colours from around (30, 30), near 240.
  set.AppendImages(SetOf(2, 32));
  ASSERT_EQ(set.ImageCount(), 3);
  const Image& quarter = set.ImageAt(2);
  EXPECT_EQ(quarter.pixels.size(), 256u);
  EXPECT_EQ(quarter.pixels[15 * 16 + 15], Rgb(120, 120, 2));  // top-left quarter of the 32 x 32
  EXPECT_EQ(quarter.mask[15 * 16], 1);
  EXPECT_EQ(quarter.mask[15 * 16 + 1], 0);

  set.AppendImages(SetOf(1, 8));
  const Image& small = set.ImageAt(3);
  EXPECT_EQ(small.pixels[7 * 16 + 7], Rgb(56, 56, 1));
  EXPECT_EQ(small.mask[7 * 16 + 7], 0);
  EXPECT_EQ(small.mask[7 * 16 + 8], 1);  // outside the small image: transparent and black
  EXPECT_EQ(small.pixels[8 * 16 + 7], colours::kBlack);
  EXPECT_EQ(small.mask[8 * 16 + 7], 1);

  // Source and target are the same object, so the number of images to copy has to be fixed before
  // the first is added; a loop that asked for the count again each time would not end.
  set.AppendImages(set);  // appending itself doubles the set
  ASSERT_EQ(set.ImageCount(), 8);
  EXPECT_EQ(set.ImageAt(4), set.ImageAt(0));
  EXPECT_EQ(set.ImageAt(7), set.ImageAt(3));
}

TEST(ImageListTest, AppendImagesFromAnIndexTakesTheImagesFromThereOn) {
  const TImageList other = SetOf(3);
  const struct {
    int first;
    int appended;
  } cases[] = {{0, 3}, {1, 2}, {3, 0}, {7, 0}};
  // Starting at the count (3) or beyond it (7) is no error and appends nothing.
  for (const auto& c : cases) {
    TImageList set = SetOf(1, 8);
    set.AppendImages(other, c.first);
    ASSERT_EQ(set.ImageCount(), 1 + c.appended) << c.first;
    // The expected set is built by appending one-image sets, so the images go through the same
    // cropping from 16 x 16 to 8 x 8.
    TImageList expected = SetOf(1, 8);
    for (int i = 0; i < c.appended; ++i) {
      TImageList one;
      one.SetSize(16, 16);
      one.AddImage(other.ImageAt(c.first + i));
      expected.AppendImages(one);
    }
    for (int i = 0; i < expected.ImageCount(); ++i) {
      EXPECT_EQ(set.ImageAt(i), expected.ImageAt(i)) << c.first << " " << i;
    }
  }
}

TEST(ImageListTest, AppendImagesPastTheBudgetIsRefusedBeforeAnythingIsCopied) {
  // 87 small images copied at 4096 x 4096 would be 5.8 GB. The images already there count too.
  TImageList set;
  set.SetSize(4096, 4096);
  // Small in themselves: the cost comes from the target's size, at which each image would be
  // stored.
  const TImageList small = SetOf(87);
  ExpectError<EImageTooLarge>([&] { set.AppendImages(small); },
                              "イメージが大きすぎます (4096×4096、87 個)");
  EXPECT_EQ(set.ImageCount(), 0);

  TImageList one = SetOf(1, 1024);
  // The message says 65: the 64 new images plus the one already there.
  ExpectError<EImageTooLarge>([&] { one.AppendImages(SetOf(64)); },
                              "イメージが大きすぎます (1024×1024、65 個)");
  EXPECT_EQ(one.ImageCount(), 1);
}

TEST(ImageListTest, AssignFromTakesImagesAndDrawingAttributesOnly) {
  TImageList other = SetOf(2, 32);
  other.SetMasked(false);
  other.SetImageType(ImageType::itMask);
  other.SetDrawingStyle(DrawingStyle::dsFocus);
  other.SetShareImages(true);
  other.SetBkColor(Rgb(1, 2, 3));
  other.SetBlendColor(Rgb(4, 5, 6));
  other.SetAllocBy(9);
  other.SetTag(7);
  other.SetName("Other");
  other.SetLeft(1);
  other.SetTop(2);
  other.SetKeptPayloadHeader(PayloadHeaderState{5, 2, 0x10FF});

  TImageList set = SetOf(5);
  set.SetName("ImageList1");
  set.SetLeft(120);
  set.SetTop(72);
  // The receiver starts with another size and more images, so both must be replaced, not merged.
  set.AssignFrom(other);
  EXPECT_EQ(set.ImageCount(), 2);
  EXPECT_EQ(set.ImageAt(1), other.ImageAt(1));
  EXPECT_EQ(set.Width(), 32);
  EXPECT_EQ(set.Height(), 32);
  EXPECT_FALSE(set.Masked());
  EXPECT_EQ(set.ImageType(), ImageType::itMask);
  EXPECT_EQ(set.DrawingStyle(), DrawingStyle::dsFocus);
  EXPECT_TRUE(set.ShareImages());
  EXPECT_EQ(set.BkColor(), Rgb(1, 2, 3));
  EXPECT_EQ(set.BlendColor(), Rgb(4, 5, 6));
  // AllocBy and Tag still hold this set's own initial values, against 9 and 7 in the other set.
  EXPECT_EQ(set.AllocBy(), 4);
  EXPECT_EQ(set.Tag(), 0);
  EXPECT_EQ(set.Name(), "ImageList1");
  EXPECT_EQ(set.Left(), 120);
  EXPECT_EQ(set.Top(), 72);
  EXPECT_FALSE(set.KeptPayloadHeader().has_value());

  const TImageList copy = set;
  // An assignment that cleared its own images before reading the source would end up empty here.
  set.AssignFrom(set);  // a set assigned from itself stays as it is
  EXPECT_EQ(set.ImageCount(), copy.ImageCount());
  EXPECT_EQ(set.ImageAt(0), copy.ImageAt(0));
}

TEST(ImageListTest, AddImageStoresTransparentPixelsBlackAndChecksTheSize) {
  TImageList set;
  Image image;
  // The top byte is dropped when the pixel is stored, giving 0x00123456.
  image.pixels.assign(256, 0xFF123456);
  image.mask.assign(256, 0);
  // Any non-zero mask byte means transparent and is stored as 1.
  image.mask[0] = 7;
  set.AddImage(image);
  EXPECT_EQ(set.ImageAt(0).pixels[0], colours::kBlack);
  EXPECT_EQ(set.ImageAt(0).mask[0], 1);
  EXPECT_EQ(set.ImageAt(0).pixels[1], 0x00123456u);

  image.pixels.resize(255);
  ExpectError<EInvalidOperation>([&] { set.AddImage(image); },
                                 std::string(messages::kInvalidImageSize));
  EXPECT_EQ(set.ImageCount(), 1);
}

// A copy shares every image with the original (the same address) until one is replaced; the
// replacement is the copy's alone. Equality still compares the pixels.
TEST(ImageListTest, CopiesShareTheirImagesUntilOneIsReplaced) {
  const TImageList set = SetOf(4, 64);
  TImageList copy = set;
  for (int i = 0; i < set.ImageCount(); ++i) EXPECT_EQ(&copy.ImageAt(i), &set.ImageAt(i)) << i;

  // A copy of the pixels, not a reference: had the replacement written into the shared image, a
  // reference would show the change on both sides and the comparison would still pass.
  const Image before = set.ImageAt(1);
  copy.ReplaceWithTransparentColor(1, Pattern(64, 64, 9), colours::kOutside);
  EXPECT_NE(&copy.ImageAt(1), &set.ImageAt(1));
  EXPECT_EQ(set.ImageAt(1), before);
  EXPECT_EQ(SeedOf(copy.ImageAt(1)), 9);
  for (int i : {0, 2, 3}) EXPECT_EQ(&copy.ImageAt(i), &set.ImageAt(i)) << i;
  EXPECT_FALSE(copy == set);
  EXPECT_TRUE(SetOf(4, 64) == set);  // equal pixels, no image shared

  // Appending from a set of the same size shares; another size makes copies at this set's size.
  TImageList appended = SetOf(1, 64);
  appended.AppendImages(set);
  EXPECT_EQ(&appended.ImageAt(1), &set.ImageAt(0));
  TImageList smaller = SetOf(1, 32);
  smaller.AppendImages(set);
  EXPECT_NE(&smaller.ImageAt(1), &set.ImageAt(0));
  EXPECT_EQ(smaller.ImageAt(1).pixels.size(), 32u * 32u);
  // Deleting from the copy leaves the original's images where they were.
  copy.DeleteImage(0);
  // The copy now holds its own replaced image, then the original's images 2 and 3, so its slot 1
  // is the original's slot 2.
  EXPECT_EQ(&copy.ImageAt(1), &set.ImageAt(2));
  EXPECT_EQ(set.ImageCount(), 4);
}

TEST(ImageListTest, WithoutImagesKeepsEveryAttribute) {
  // Every attribute away from its initial value.
  TImageList set = SetOf(3, 8);
  set.SetMasked(false);
  set.SetAllocBy(9);
  set.SetBkColor(Rgb(1, 2, 3));
  set.SetBlendColor(Rgb(4, 5, 6));
  set.SetDrawingStyle(DrawingStyle::dsFocus);
  set.SetImageType(ImageType::itMask);
  set.SetShareImages(true);
  set.SetTag(-3);
  set.SetName("Icons");
  set.SetLeft(11);
  set.SetTop(12);
  set.SetKeptPayloadHeader(PayloadHeaderState{5, 2, 0x10FE});

  TImageList copy = set.WithoutImages();
  EXPECT_EQ(copy.ImageCount(), 0);
  EXPECT_FALSE(copy == set);
  // The copy kept the 8 x 8 size, otherwise these images would be refused. With the images back,
  // an attribute lost in the copy would be the only difference left for the comparison to find.
  for (int i = 0; i < set.ImageCount(); ++i) copy.AddImage(set.ImageAt(i));
  EXPECT_TRUE(copy == set);
}

// ---- Images in the stored form

// An 8 x 2 image: the first row opaque, in the colours 0 ... 7 with the unused top bit set; the
// second transparent, with colours under it.
StoredImage StoredSample() {
  StoredImage stored;
  for (std::uint16_t x = 0; x < 8; ++x) stored.colours.push_back(0x8000 | x);
  for (std::uint16_t x = 0; x < 8; ++x) stored.colours.push_back(0x7FFF);
  // One bit per pixel, one byte for each row of eight: 0x00 makes the first row opaque, 0xFF the
  // second transparent.
  stored.maskBits = {0x00, 0xFF};
  return stored;
}

TEST(ImageListTest, AStoredImageIsCleanedAndExpandsToItsColours) {
  TImageList set;
  set.SetSize(8, 2);
  set.AddStoredImage(StoredSample());
  const std::shared_ptr<const StoredImage> stored = set.StoredImageAt(0);
  ASSERT_NE(stored, nullptr);
  // The unused top bit is cleared, 0x8003 becoming 3. Entry 12 is in the transparent second row,
  // so its colour 0x7FFF becomes 0.
  EXPECT_EQ(stored->colours[3], 3);
  EXPECT_EQ(stored->colours[12], 0);
  EXPECT_TRUE(set.HasVisiblePixel(0));
  // Looking for a visible pixel reads the stored form and does not expand it.
  EXPECT_NE(set.StoredImageAt(0), nullptr);

  Image expected;
  for (std::uint16_t x = 0; x < 8; ++x) expected.pixels.push_back(UnpackPixel(x));
  // The eight opaque pixels are there already; this adds the transparent second row in black.
  expected.pixels.resize(16, colours::kBlack);
  expected.mask = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
  TImageList same;
  same.SetSize(8, 2);
  same.AddImage(expected);
  EXPECT_EQ(set, same);
  // Drawn from the stored form, as the expanded image draws, under every drawing setting.
  for (const DrawingStyle style : {DrawingStyle::dsNormal, DrawingStyle::dsSelected}) {
    for (const ImageType type : {ImageType::itImage, ImageType::itMask}) {
      set.SetDrawingStyle(style);
      same.SetDrawingStyle(style);
      set.SetImageType(type);
      same.SetImageType(type);
      // Two pixels wider and higher than the image, which is drawn at (1, 1): a one-pixel border
      // shows whether either drawing strays outside.
      Bitmap fromStored(10, 4);
      Bitmap fromExpanded(10, 4);
      set.DrawImage(fromStored, 1, 1, 0);
      same.DrawImage(fromExpanded, 1, 1, 0);
      EXPECT_EQ(fromStored, fromExpanded);
    }
  }
  // The comparison and all four drawings have left the stored form in place.
  EXPECT_NE(set.StoredImageAt(0), nullptr);
  // Has to come after the checks above: ImageAt expands the image and gives up the stored form, so
  // StoredImageAt returns null from here on.
  EXPECT_EQ(set.ImageAt(0), expected);
  EXPECT_EQ(set.StoredImageAt(0), nullptr);
}

TEST(ImageListTest, AStoredImageMustFitTheImageSize) {
  TImageList set;
  set.SetSize(8, 2);
  StoredImage shortMask = StoredSample();
  shortMask.maskBits.pop_back();
  EXPECT_THROW(set.AddStoredImage(shortMask), EInvalidOperation);
  StoredImage shortColours = StoredSample();
  shortColours.colours.pop_back();
  EXPECT_THROW(set.AddStoredImage(shortColours), EInvalidOperation);
  // Both lengths still match, 16 colours and 4 * 4 / 8 = 2 mask bytes, so it is the width, not a
  // multiple of 8, that gets the image refused.
  set.SetSize(4, 4);  // 16 pixels, but rows of half a byte
  EXPECT_THROW(set.AddStoredImage(StoredSample()), EInvalidOperation);
  EXPECT_EQ(set.ImageCount(), 0);
}

}  // namespace
}  // namespace tavmiro
