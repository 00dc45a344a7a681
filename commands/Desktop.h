#pragma once
// What the commands ask of the user: dialogs, the input box, the confirmation box, the pixel
// editor, the slot list and the clipboard. The window implements it with Qt; tests script it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/PictureImport.h"
#include "commands/SourceIcons.h"
#include "editing/IconCanvas.h"
#include "graphics/Bitmap.h"
#include "graphics/Picture.h"
#include "iconset/SlotCatalogue.h"

namespace tavmiro {

// The answers to the save prompt on close.
enum class SaveAnswer { Save, DontSave, Cancel };

class Desktop {
 public:
  virtual ~Desktop() = default;

  // OpenDialog1 / SaveDialog1 (".cmp" files): the chosen path, or nothing when cancelled.
  // A name typed without an extension comes back with ".cmp" (SaveIconSet also adds it to a
  // chosen name that has none, so a desktop that does not is still right).
  virtual std::optional<std::string> ChooseIconSetToOpen() = 0;
  virtual std::optional<std::string> ChooseIconSetToSave() = 0;
  // OpenPictureDialog1: starts at the file chosen the previous time. Its preview takes the
  // selected picture as the import will, with these settings.
  virtual std::optional<std::string> ChoosePictureFile(const ImportSettings& preview) = 0;

  // The input box: the edited text, or nothing when cancelled. Texts are UTF-8. The edit line
  // holds the given text fully selected and takes at most 255 characters; "OK" is the default
  // button, "キャンセル" the cancel button.
  virtual std::optional<std::string> InputQuery(std::string_view caption, std::string_view prompt,
                                                std::string_view text) = 0;
  // The save prompt on close: caption "確認", question icon, "イメージファイルを保存しますか？",
  // "はい(&Y)" (default): Save, "いいえ(&N)": DontSave, "キャンセル" (also Escape and the prompt's
  // close box): Cancel, the window stays open.
  virtual SaveAnswer ConfirmSave() = 0;

  // The pixel editor on one icon, captioned with its slot's caption as the list shows it (UTF-8):
  // the edited canvas after OK, nothing after Cancel. A desktop without the editor gives nothing.
  virtual std::optional<IconCanvas> EditIconCanvas(const IconCanvas& canvas,
                                                   std::string_view slotCaption) {
    (void)canvas;
    (void)slotCaption;
    return std::nullopt;
  }

  // The dialog that takes icons from an installed icon theme or another icon set file: the icons
  // of the slots the user checked, after OK; nothing after Cancel. The set and its captions are
  // shown beside the source. A desktop without the dialog gives nothing.
  virtual std::optional<std::vector<SourceIcon>> ChooseIconsToTake(const TImageList& current,
                                                                   const SlotCatalogue& captions) {
    (void)current;
    (void)captions;
    return std::nullopt;
  }

  // ListBox1: the selected row (-1 when none), selecting a row (undo and redo show the row they
  // changed) and the repaint of every row.
  virtual int SelectedSlot() = 0;
  virtual void SelectSlot(int slot) = 0;
  virtual void RefreshSlotList() = 0;

  // Clipboard. HasBitmap asks without opening it. ReadBitmap fails with EClipboardError
  // ("クリップボードを開くことができません", "未対応のクリップボード データです").
  virtual bool ClipboardHasBitmap() = 0;
  virtual Picture ReadClipboardBitmap() = 0;
  // Empties the clipboard and places one bitmap; fails with "クリップボードを開くことができません".
  virtual void PutClipboardBitmap(const Bitmap& bitmap) = 0;
};

}  // namespace tavmiro
