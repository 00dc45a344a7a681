// The slot menu: copy, clear and the pixel editor.

#include <optional>
#include <string>

#include "base/Text.h"
#include "commands/Commands.h"

namespace tavmiro {

void CopyToClipboard(EditorState& state, Desktop& desktop) {
  // The rectangle reaches past the 16 x 16 image on purpose: the whole image becomes white.
  state.WorkBitmap.FillRect({0, 0, 100, 100});
  const int slot = desktop.SelectedSlot();
  state.ImageList1.CopyImageToBitmap(slot, state.WorkBitmap);
  if (slot < 0 || slot >= state.ImageList1.ImageCount()) {
    desktop.PutClipboardBitmap(state.WorkBitmap);  // no icon to offer beside the white
    return;
  }
  desktop.PutClipboardIcon(state.WorkBitmap, state.ImageList1, slot);
}

void ClearSlot(EditorState& state, Desktop& desktop) {
  const int slot = desktop.SelectedSlot();
  ChangeIconSet(state, desktop, steps::kClear, slot, [&](TImageList& set) {
    // BlankBitmap is all white: as the mask it makes every pixel transparent.
    set.ReplaceImage(slot, state.BlankBitmap, state.BlankBitmap);
    return true;
  });
}

void ApplyIconEdit(EditorState& state, Desktop& desktop, int slot, const Bitmap& image,
                   const Bitmap& mask) {
  // A copy of the set shares its images: the slot's old image is kept without copying it.
  const TImageList previous = state.ImageList1;
  ChangeIconSet(state, desktop, steps::kIconEdit, slot, [&](TImageList& set) {
    // Refuses a slot outside the set or a bitmap too small before it changes anything.
    set.ReplaceImage(slot, image, mask);
    return !(set.ImageAt(slot) == previous.ImageAt(slot));
  });
}

void EditIcon(EditorState& state, Desktop& desktop, int slot) {
  if (!CanEditSlot(state.ImageList1, slot)) return;
  // The slot's caption as the list shows it (none for a slot past the captions).
  std::string caption;
  if (slot < state.ListBox1.Count()) caption = DecodeForDisplay(state.ListBox1.Caption(slot));
  const IconCanvas original = CanvasFromSlot(state.ImageList1, slot);
  const std::optional<IconCanvas> edited = desktop.EditIconCanvas(original, caption);
  if (!edited || *edited == original) return;
  const MaskedBitmap bitmaps = BitmapsFromCanvas(*edited);
  ApplyIconEdit(state, desktop, slot, bitmaps.image, bitmaps.mask);
}

}  // namespace tavmiro
