#pragma once
// The window-wide editing state that the commands share. The main window owns one.

#include <optional>
#include <string>

#include "commands/EditHistory.h"
#include "graphics/Bitmap.h"
#include "iconset/ImageList.h"
#include "iconset/SlotCatalogue.h"
#include "storage/File.h"
#include "storage/PictureFile.h"

namespace tavmiro {

struct EditorState {
  TImageList ImageList1;   // the icon set
  TImageList ImageList2;   // the button pictures; image 0 is blank
  SlotCatalogue ListBox1;  // the slot captions
  Bitmap WorkBitmap;
  Bitmap BlankBitmap;
  // The steps of ImageList1 that can be undone and redone.
  EditHistory History;
  // The set has changes that are not saved: the history is not at the position marked saved.
  bool Modified() const { return History.Modified(); }
  std::string CurrentFile;  // the icon set file last opened or saved; empty when none
  // That file as it was then: Save asks before it overwrites a file changed since. Nothing when
  // it is not known (no file, or a set restored from elsewhere).
  std::optional<FileIdentity> CurrentFileIdentity;
  int TransparencyMode = 1;  // PopupMenu2's Tag: 0 top-left ... 5 none
  // What half-transparent pixels of an imported picture are blended over.
  Colour MatteColour = colours::kMatte;
  // The readers of picture files other than bitmap files, handed over once by the window or the
  // tool; without them an import takes bitmap files only.
  OtherPictureReader OtherFormats;
};

// The stored layout of the main window: ImageList1 "ImageList1" at (120, 72) with the 87 default
// icons, ImageList2 with the 7 button pictures, the 87 default captions; everything else as new.
void LoadStoredLayout(EditorState& state);

}  // namespace tavmiro
