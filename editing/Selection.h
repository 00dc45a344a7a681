#pragma once
// The pieces of the pixel editor's rectangle selection: an area of cells, the pixels lifted out
// of it, and putting pixels back. An area may reach beyond the canvas (a pasted picture larger
// than the icon); only the part on the canvas is ever drawn.

#include "editing/IconCanvas.h"

namespace tavmiro {

// The cells from one corner to the other, both included.
Rect AreaBetween(PixelPoint corner, PixelPoint opposite);
bool AreaContains(const Rect& area, PixelPoint point);
// The part of the area on the canvas (empty when none is).
Rect OnCanvas(const Rect& area, const IconCanvas& canvas);

// The pixels of the area as a canvas of its size; cells beyond the canvas are transparent.
IconCanvas CopyArea(const IconCanvas& canvas, const Rect& area);
// Makes every cell of the area transparent.
Rect ClearArea(IconCanvas& canvas, const Rect& area);
// Puts the pixels with their top left at `at`: the transparent ones leave what is under them,
// the ones beyond the canvas are cut off.
Rect PlacePixels(IconCanvas& canvas, const IconCanvas& pixels, PixelPoint at);
// Gives every pixel outside `inside` back its value in `before` (same size as the canvas), so an
// edit reaches only the cells inside. Returns the area where the canvas now differs from before.
Rect KeepInside(const IconCanvas& before, IconCanvas& canvas, const Rect& inside);

}  // namespace tavmiro
