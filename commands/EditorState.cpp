/*
 * Fills the editing state from the stored resources. The whole state is replaced first, so the
 * history, the transparency mode and any OtherFormats set earlier are lost.
 */
#include "commands/EditorState.h"

#include "resources/Resources.h"
#include "storage/Payload.h"

namespace tavmiro {

void LoadStoredLayout(EditorState& state) {
  state = EditorState{};

  state.ImageList1.SetName("ImageList1");
  state.ImageList1.SetLeft(120);
  state.ImageList1.SetTop(72);
  ReadPayload(state.ImageList1, resources::DefaultIconsPayload());

  state.ImageList2.SetName("ImageList2");
  ReadPayload(state.ImageList2, resources::ButtonPicturesPayload());

  state.ListBox1.Assign(resources::DefaultCaptions());
}

}  // namespace tavmiro
