#include "commands/IconEdit.h"

namespace tavmiro {

void ApplyIconEdit(EditorState& state, Desktop& desktop, int slot, const Bitmap& image,
                   const Bitmap& mask) {
  TImageList& set = state.ImageList1;
  const bool isSlot = slot >= 0 && slot < set.ImageCount();
  const Image before = isSlot ? set.ImageAt(slot) : Image{};
  // An index outside the set is refused here with the set's own error.
  set.ReplaceImage(slot, image, mask);
  if (set.ImageAt(slot) == before) return;
  desktop.RefreshSlotList();
  state.Modified = true;
}

}  // namespace tavmiro
