#pragma once
// An image with its mask, as TImageList::ReplaceImage takes them: what an import takes of a
// picture, the pixel editor's canvas on its way back into a slot, a cell of the tool's sheets.

#include "graphics/Bitmap.h"

namespace tavmiro {

// Colours and mask of the same size; a white mask pixel is transparent, a black one opaque.
struct MaskedBitmap {
  Bitmap image;
  Bitmap mask;
};

}  // namespace tavmiro
