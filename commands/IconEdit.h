#pragma once
// The pixel editor's result going into the icon set.

#include "commands/Desktop.h"
#include "commands/EditorState.h"
#include "graphics/Bitmap.h"

namespace tavmiro {

// Slot `slot` of ImageList1 takes the image and its mask (white = transparent) in one
// ReplaceImage; the list is repainted and the set is modified. When the slot would come out as it
// was, nothing happens at all.
void ApplyIconEdit(EditorState& state, Desktop& desktop, int slot, const Bitmap& image,
                   const Bitmap& mask);

}  // namespace tavmiro
