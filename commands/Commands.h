#pragma once
// Every command of the editor, written against the Desktop interface. Each runs to its end or
// raises its error; none catches. The window's handlers call exactly one of these.

#include <string>

#include "commands/Desktop.h"
#include "commands/EditorState.h"

namespace tavmiro {

// Start-up (FormCreate): WorkBitmap and BlankBitmap, image 0 of ImageList2 into BlankBitmap, the
// definition file at definitionFilePath if it exists, Modified false.
void FormCreate(EditorState& state, const std::string& definitionFilePath);

// Open (ToolButton4Click): dialog, read into a copy, merge a short file, put in place, repaint,
// Modified true. On failure the state is as before.
void OpenIconSet(EditorState& state, Desktop& desktop);
// Save (ToolButton2Click): dialog, write, Modified false. Returns false when cancelled.
bool SaveIconSet(EditorState& state, Desktop& desktop);
// The close sequence (FormCloseQuery): true when the window may close.
bool QueryClose(EditorState& state, Desktop& desktop);

// N4Click: the transparency mode 0 ... 5 (the item's position in PopupMenu2).
void ChooseTransparencyMode(EditorState& state, int mode);
// Import from a bitmap file (ToolButton3Click).
void ImportFromFile(EditorState& state, Desktop& desktop);
// The same import with a file chosen another way (a file dropped on a row).
void ImportPictureFile(EditorState& state, Desktop& desktop, const std::string& path);
// Paste (Paste1Click).
void PasteFromClipboard(EditorState& state, Desktop& desktop);

// Copy (Copy1Click) and Clear (ToolButton5Click).
void CopyToClipboard(EditorState& state, Desktop& desktop);
void ClearSlot(EditorState& state, Desktop& desktop);

// N8Click: writes the definition file.
void WriteDefinitionFileCommand(const EditorState& state, const std::string& definitionFilePath);

}  // namespace tavmiro
