#include "commands/EditorState.h"

namespace tavmiro {

void LoadStoredLayout(EditorState&) {}

}  // namespace tavmiro
