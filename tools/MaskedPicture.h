#pragma once
// A picture with alpha as an icon set takes it, one image at a time: the cells of a sprite sheet
// today, any picture file that brings its own transparency tomorrow.

#include <cstdint>
#include <functional>

#include "graphics/Bitmap.h"
#include "iconset/ImageList.h"

namespace tavmiro::tool {

// A pixel whose alpha is below this is transparent.
inline constexpr int kOpaqueAlpha = 128;

// Colours and mask (white = transparent) of the same size, as TImageList::ReplaceImage takes them.
struct MaskedPicture {
  Bitmap image;
  Bitmap mask;
};

// The width x height pixels that argb(x, y) gives as 0xAARRGGBB, with their mask from alpha.
MaskedPicture MaskFromAlpha(int width, int height,
                            const std::function<std::uint32_t(int x, int y)>& argb);

// Image `index` of the set takes the picture through ReplaceImage; an index one past the last
// image appends it. Capacity and every attribute of the set stay. Errors as ReplaceImage's
// (a picture smaller than the set's images, an index outside 0 ... ImageCount).
void PutImage(TImageList& set, int index, const MaskedPicture& picture);

}  // namespace tavmiro::tool
