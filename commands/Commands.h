#pragma once
// Every command of the editor, written against the Desktop interface. Each runs to its end or
// raises its error; none catches. The window's handlers call exactly one of these. One source
// file per menu: FileCommands, ImportCommands, SlotCommands and HistoryCommands (with the one
// change path).

#include <functional>
#include <string>
#include <string_view>

#include "commands/Desktop.h"
#include "commands/EditorState.h"
#include "commands/StepNames.h"

namespace tavmiro {

// The texts of the position question (transparency mode 4).
namespace prompts {
inline constexpr std::string_view kPositionCaption = "透過マスクの設定";
inline constexpr std::string_view kPositionPrompt = "ピクセル位置(X,Y)";
inline constexpr std::string_view kPositionDefault = "1,1";
}  // namespace prompts

// --- The history (HistoryCommands.cpp) ---

// The one path of every change to ImageList1: the set as it is is captured for the history,
// `change` alters the set and says whether it changed anything, the list is repainted and one
// step named stepName of slot (kNoSlot: none) is recorded. A change that throws records nothing
// and its error propagates; one that reports no change records nothing and repaints nothing.
void ChangeIconSet(EditorState& state, Desktop& desktop, std::string_view stepName, int slot,
                   const std::function<bool(TImageList& set)>& change);

// --- The file menu (FileCommands.cpp) ---

// The directory of the running executable plus "Quenlar.def".
std::string DefinitionFilePath();

// WorkBitmap and BlankBitmap as the window has them from start-up: both 16 x 16 white, image 0
// of the button pictures (fully transparent) drawn into BlankBitmap.
void CreateScratchBitmaps(EditorState& state);

// Start-up (FormCreate): WorkBitmap and BlankBitmap, image 0 of ImageList2 into BlankBitmap, the
// definition file at definitionFilePath if it exists. The history starts empty, at the saved
// position, so the set counts as unmodified, also when an error of the definition file
// propagates.
void FormCreate(EditorState& state, const std::string& definitionFilePath);

// Open (ToolButton4Click): dialog, read into a copy, merge a short file (its images replace the
// first slots, the later slots keep theirs), put in place, repaint, step "開く" (no slot),
// Modified true; the file becomes EditorState::CurrentFile, its identity remembered. On any
// failure ImageList1, the list, the history, Modified and CurrentFile are exactly as before.
void OpenIconSet(EditorState& state, Desktop& desktop);
// Open of a file chosen another way (a drop), as Open does after its dialog.
void OpenIconSetFile(EditorState& state, Desktop& desktop, const std::string& path);
// Open of the file named on the command line, after start-up: the same reading and merge, but the
// history then starts with the opened set (nothing to undo, Modified false), as the user has
// changed nothing yet. On a failure the set and Modified stay as start-up left them, and a
// message that does not name the file already gets its full path on a line above it.
void OpenIconSetAtStart(EditorState& state, Desktop& desktop, const std::string& path);
// Save (ToolButton2Click): dialog (starting at CurrentFile), write, the position in the history
// marked saved, Modified false, the file becomes CurrentFile. Returns false when cancelled. A
// chosen name without an extension gets ".cmp" here, whether or not the desktop added it already.
// Before it overwrites CurrentFile that another program has changed or replaced since (device,
// inode, size or modification time differ), the desktop asks; "いいえ(&N)" writes nothing and
// returns false. A file deleted since, and any other file, is written without a question.
// The file is replaced atomically: a failed save keeps the previous file and Modified.
bool SaveIconSet(EditorState& state, Desktop& desktop);
// The close sequence (FormCloseQuery): releases BlankBitmap and WorkBitmap, then asks whether to
// save when Modified. Returns true when the window may close: nothing to save, "いいえ(&N)", or
// "はい(&Y)" and the set was saved. Returns false when the user answered "キャンセル" (Escape), or
// "はい(&Y)" and then cancelled the save dialog. When the save fails its error propagates: the
// window shows it in the error box and stays open. Whenever the window stays open (false or an
// error) the scratch bitmaps are made again as start-up makes them, so every later command works;
// Modified is then still true.
bool QueryClose(EditorState& state, Desktop& desktop);

// N8Click: writes the definition file.
void SaveDefinitionFileCommand(const EditorState& state, const std::string& definitionFilePath);

// --- The import menu (ImportCommands.cpp) ---

// N4Click: the transparency mode 0 ... 5 (the item's position in PopupMenu2). The check mark is
// the window's; nothing else changes.
void ChooseTransparencyMode(EditorState& state, int mode);
// Import from a bitmap file (ToolButton3Click): picture dialog (its preview with the mode's pixel
// and the matte), load, the picture taken onto WorkBitmap as TakePicture takes it (mode 4 asks
// its position after the dialog, for a fully opaque picture only), selected slot, repaint, step
// "ファイルから読込む" of the slot, Modified.
void ImportFromFile(EditorState& state, Desktop& desktop);
// The same import with a file chosen another way.
void ImportPictureFile(EditorState& state, Desktop& desktop, const std::string& path);
// Paste (Paste1Click): nothing at all when the clipboard holds no bitmap; an icon this program
// copied goes into the selected slot exactly (its pixels and mask, no transparency mode);
// otherwise the import with the clipboard's picture. Step "貼り付け" of the slot.
void PasteFromClipboard(EditorState& state, Desktop& desktop);
// A file dropped on row `row`: one that starts with "TPF0" (an icon set or definition file) is
// opened as Open opens the file chosen in its dialog, the selection kept; any other file is a
// picture for the row: the row is selected, then the file imported as ImportPictureFile does.
void DropFileOnRow(EditorState& state, Desktop& desktop, int row, const std::string& path);
// Picture data dropped on row `row`, read as Paste reads the clipboard: the row is selected, then
// the picture imported as Paste imports one.
void DropPictureOnRow(EditorState& state, Desktop& desktop, int row, const Picture& picture);
// The import steps after the picture is loaded, with a picture obtained elsewhere (image data
// dropped on a row, taken as Paste takes the clipboard's), recorded as the step named.
void ImportPicture(EditorState& state, Desktop& desktop, const Picture& picture,
                   std::string_view stepName = steps::kPaste);

// --- The slot menu (SlotCommands.cpp) ---

// Copy (Copy1Click): WorkBitmap white, the selected icon through its mask, onto the clipboard, and
// beside it the icon with its mask (PutClipboardIcon). No selection gives a plain white bitmap
// alone. Neither repaints nor touches Modified.
void CopyToClipboard(EditorState& state, Desktop& desktop);
// Clear (ToolButton5Click): the selected slot becomes fully transparent, repaint, step "削除" of
// the slot (also when it was clear already), Modified.
void ClearSlot(EditorState& state, Desktop& desktop);

// The pixel editor on slot `slot` of ImageList1 (EditIcon1Click): nothing when the slot cannot be
// edited (CanEditSlot); otherwise the desktop's editor on the slot's canvas, and an edited canvas
// that differs from it goes into the slot through ApplyIconEdit.
void EditIcon(EditorState& state, Desktop& desktop, int slot);

// The pixel editor's OK: slot takes the image's colours and the mask's transparency (white =
// transparent) from their top-left 16 x 16 pixels, repaint, step "アイコンの編集" of the slot,
// Modified. Nothing at all when the slot would keep exactly the pixels and mask it has. A slot
// outside the set or a bitmap too small raises EInvalidOperation and changes nothing.
void ApplyIconEdit(EditorState& state, Desktop& desktop, int slot, const Bitmap& image,
                   const Bitmap& mask);

// --- Undo and redo (HistoryCommands.cpp) ---

// Undo and redo: the set exactly as it was before (after) the step, repaint, the step's slot
// selected (a step without one, Open, keeps the selection), Modified from the history. Nothing
// when there is no step to take back (do again).
void Undo(EditorState& state, Desktop& desktop);
void Redo(EditorState& state, Desktop& desktop);
// The texts of the undo and redo items: "元に戻す: 削除 (印刷)" with the caption of the step's
// slot, "元に戻す: 開く" for a step without one, and plain "元に戻す" when there is nothing to
// take back; "やり直し" likewise.
std::string UndoItemText(const EditorState& state);
std::string RedoItemText(const EditorState& state);

}  // namespace tavmiro
