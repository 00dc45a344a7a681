#include "commands/Commands.h"

namespace tavmiro {

void FormCreate(EditorState&, const std::string&) {}
void OpenIconSet(EditorState&, Desktop&) {}
bool SaveIconSet(EditorState&, Desktop&) {
  return false;
}
bool QueryClose(EditorState&, Desktop&) {
  return true;
}
void ChooseTransparencyMode(EditorState& state, int mode) {
  state.TransparencyMode = mode;
}
void ImportFromFile(EditorState&, Desktop&) {}
void ImportPictureFile(EditorState&, Desktop&, const std::string&) {}
void PasteFromClipboard(EditorState&, Desktop&) {}
void CopyToClipboard(EditorState&, Desktop&) {}
void ClearSlot(EditorState&, Desktop&) {}
void WriteDefinitionFileCommand(const EditorState&, const std::string&) {}

}  // namespace tavmiro
