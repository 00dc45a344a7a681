/*
 * Stretches a picture onto the icon size and works out its mask. TakePicture looks at the alpha of
 * the stretched picture and picks one of two mask builders: one follows that alpha, the other
 * matches a single colour. Both paint the pixels that stay black and leave the others as they
 * were. BringsItsOwnMask makes the same alpha test, so a caller can tell beforehand whether
 * transparentPixel will be read.
 */
#include "commands/PictureImport.h"

#include <algorithm>
#include <vector>

namespace tavmiro {
namespace {

bool AnyTransparency(const std::vector<std::uint8_t>& alpha) {
  // Stricter than kOpaqueAlpha: a picture with alpha 200 throughout counts as having transparency,
  // though none of its pixels ends up transparent.
  return std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a < 255; });
}

// One channel of a pixel of the given alpha over the matte, rounded.
std::uint8_t Blend(std::uint8_t colour, std::uint8_t matte, std::uint8_t alpha) {
  // Adding 127 rounds to the nearest value: colour 10 over matte 0 at alpha 200 is 2127 / 255 = 8,
  // where plain division would give 7. The sum is computed as int, so it does not overflow.
  return static_cast<std::uint8_t>((colour * alpha + matte * (255 - alpha) + 127) / 255);
}

Colour Blend(Colour colour, Colour matte, std::uint8_t alpha) {
  return Rgb(Blend(Red(colour), Red(matte), alpha), Blend(Green(colour), Green(matte), alpha),
             Blend(Blue(colour), Blue(matte), alpha));
}

// The picture's own alpha as the mask; partly transparent pixels that stay are blended over the
// matte in the image.
void MaskFromAlpha(MaskedBitmap& taken, const std::vector<std::uint8_t>& alpha,
                   const std::optional<Colour>& matte) {
  const int width = taken.image.Width();
  for (int y = 0; y < taken.image.Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      // The alpha is read row by row from the top, one entry for each pixel of the image.
      const std::uint8_t a = alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)];
      if (a < kOpaqueAlpha) continue;  // white: transparent
      taken.mask.SetPixel(x, y, colours::kBlack);
      // Only alpha 128 to 254 gets past here: 127 was skipped above, and 255 needs no blending.
      if (a == 255 || !matte) continue;
      taken.image.SetPixel(x, y, Blend(taken.image.Pixel(x, y), *matte, a));
    }
  }
}

// Every pixel of the colour at `pixel` transparent; a position outside the image reads no colour.
void MaskFromColourAt(MaskedBitmap& taken, const std::optional<PixelPosition>& pixel) {
  // Without a colour to match, the loop paints the whole mask black and the icon is fully opaque.
  const Colour colour = pixel ? taken.image.Pixel(pixel->x, pixel->y) : colours::kOutside;
  for (int y = 0; y < taken.image.Height(); ++y) {
    for (int x = 0; x < taken.image.Width(); ++x) {
      const bool transparent = colour != colours::kOutside && taken.image.Pixel(x, y) == colour;
      if (!transparent) taken.mask.SetPixel(x, y, colours::kBlack);
    }
  }
}

}  // namespace

std::optional<PixelPosition> TransparencyModePixel(int mode) {
  switch (mode) {
    case 0:
      return PixelPosition{0, 0};
    case 1:
      // Rows count downwards, so the bottom one is kImportSide - 1 = 15.
      return PixelPosition{0, kImportSide - 1};
    case 2:
      return PixelPosition{kImportSide - 1, 0};
    case 3:
      return PixelPosition{kImportSide - 1, kImportSide - 1};
    default:
      return std::nullopt;
  }
}

bool BringsItsOwnMask(const Picture& picture, int width, int height) {
  return AnyTransparency(picture.StretchedAlpha(width, height));
}

MaskedBitmap TakePicture(const Picture& picture, int width, int height,
                         const ImportSettings& settings) {
  MaskedBitmap taken{Bitmap(width, height), Bitmap(width, height)};
  taken.image.StretchDraw({0, 0, width, height}, picture);
  const std::vector<std::uint8_t> alpha = picture.StretchedAlpha(width, height);
  if (AnyTransparency(alpha)) {
    std::optional<Colour> matte;
    if (settings.matte) matte = ResolveColour(*settings.matte);
    MaskFromAlpha(taken, alpha, matte);
  } else {
    MaskFromColourAt(taken, settings.transparentPixel);
  }
  return taken;
}

}  // namespace tavmiro
