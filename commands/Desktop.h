#pragma once
// What the commands ask of the user: dialogs, the input box, the confirmation box, the pixel
// editor, the slot list and the clipboard. The window implements it with Qt; tests script it.

#include <optional>
#include <string>
#include <string_view>

#include "commands/PictureImport.h"
#include "editing/IconCanvas.h"
#include "graphics/Bitmap.h"
#include "graphics/Picture.h"
#include "iconset/ImageList.h"

namespace tavmiro {

// The answers to the save prompt on close.
enum class SaveAnswer { Save, DontSave, Cancel };

class Desktop {
 public:
  virtual ~Desktop() = default;

  // OpenDialog1 / SaveDialog1 (".cmp" files): the chosen path, or nothing when cancelled.
  // A name typed without an extension comes back with ".cmp" (SaveIconSet also adds it to a
  // chosen name that has none, so a desktop that does not is still right). The save dialog
  // starts in the folder of startFile with its name filled in (the file last opened or saved);
  // an empty startFile leaves it where it was.
  virtual std::optional<std::string> ChooseIconSetToOpen() = 0;
  virtual std::optional<std::string> ChooseIconSetToSave(const std::string& startFile) = 0;
  // Save is about to overwrite the file last opened or saved, which another program has changed
  // since (fullPath names it): caption "確認", "ファイル %s は開いた後にほかのプログラムで変更
  // されています。上書きしますか？", "はい(&Y)" (true) and "いいえ(&N)" (false; the default
  // button and Escape). A desktop that cannot ask overwrites.
  virtual bool ConfirmOverwriteChangedFile(const std::string& fullPath) {
    (void)fullPath;
    return true;
  }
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
  // Copy of slot `slot` of the set: the bitmap on white for programs that read only bitmaps, and
  // beside it the icon itself with its mask as alpha (PNG, and this program's own type, which
  // Paste reads back exactly). A desktop without the second places the bitmap alone.
  virtual void PutClipboardIcon(const Bitmap& onWhite, const TImageList& set, int slot) {
    (void)set;
    (void)slot;
    PutClipboardBitmap(onWhite);
  }
  // The icon this program copied, when the clipboard holds one (its own type): its pixels, alpha
  // 0 where it is transparent and 255 elsewhere. Nothing otherwise.
  virtual std::optional<Picture> ReadClipboardIcon() { return std::nullopt; }
};

}  // namespace tavmiro
