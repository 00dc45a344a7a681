/*
 * Splits pixels with alpha into a colour bitmap and a mask, and puts such a pair into an icon set
 * in place of an image or as a new last one. The set itself holds no partial alpha here: a pixel
 * is either transparent or opaque.
 */
#include "tools/MaskedPicture.h"

#include <utility>

namespace tavmiro::tool {

MaskedPicture MaskFromAlpha(int width, int height,
                            const std::function<std::uint32_t(int x, int y)>& argb) {
  MaskedPicture picture{Bitmap(width, height), Bitmap(width, height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = argb(x, y);
      // Alpha is the top byte: 0x7F112233 gives 127 and is transparent, 0x80112233 gives 128 and
      // is opaque.
      const bool transparent = static_cast<int>(pixel >> 24) < kOpaqueAlpha;
      picture.image.SetPixel(
          x, y,
          Rgb(static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
              static_cast<std::uint8_t>(pixel)));
      picture.mask.SetPixel(x, y, transparent ? colours::kWhite : colours::kBlack);
    }
  }
  return picture;
}

void PutImage(TImageList& set, int index, const MaskedPicture& picture) {
  if (index != set.ImageCount()) {
    set.ReplaceImage(index, picture.image, picture.mask);
    return;
  }
  // Appended as a transparent image first, so that ReplaceImage's rules hold for the new one too.
  const std::size_t pixels =
      static_cast<std::size_t>(set.Width()) * static_cast<std::size_t>(set.Height());
  Image blank;
  blank.pixels.assign(pixels, colours::kBlack);
  blank.mask.assign(pixels, 1);
  set.AddImage(std::move(blank));
  try {
    set.ReplaceImage(index, picture.image, picture.mask);
  } catch (...) {
    // Takes the blank away again, so a failed append leaves the image count as it was.
    set.DeleteImage(index);
    throw;
  }
}

}  // namespace tavmiro::tool
