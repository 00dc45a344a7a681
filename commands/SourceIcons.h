#pragma once
// Icons for the slots from another source: an installed icon theme (the slots' icon names looked
// up in it, each picture taken by the import rule) or another icon set (slot i from its image i).

#include <optional>
#include <string>
#include <vector>

#include "graphics/Colour.h"
#include "graphics/MaskedBitmap.h"
#include "iconset/ImageList.h"
#include "storage/PictureFile.h"
#include "themes/IconThemes.h"

namespace tavmiro {

// What a source has for one slot.
struct SourceIcon {
  int slot = 0;
  // The icon at 16 x 16 with its mask, colours as the set stores them; nothing when the source
  // has no picture for the slot (or its file could not be read).
  std::optional<MaskedBitmap> picture;
  std::string name;     // the theme's icon name that was used; empty for an icon set
  std::string file;     // the file it came from
  bool scaled = false;  // not a drawing made for 16 pixels
};

struct ThemeTakeOptions {
  bool allowScaled = false;  // also icons of other sizes, scaled onto 16 x 16
  // Also one-colour "-symbolic" icons (after every name in colour), drawn in this colour.
  std::optional<Colour> symbolicColour;
};

// The names tried for the slot: the shipped map's (none for a slot past it), then, with
// `symbolic`, each of them with "-symbolic".
std::vector<std::string> SlotIconNamesToTry(int slot, bool symbolic);

// Looks the slot up in the theme (no file is read): the icon that IconFromTheme would take.
std::optional<themes::FoundIcon> FindSlotIcon(const themes::IconThemes& themes,
                                              const std::string& theme, int slot,
                                              const ThemeTakeOptions& options);

// The slot's icon from the theme: looked up, its file read through the file layer by `reader`
// (which renders an SVG at 16 x 16 and scales other rasters smoothly), a symbolic icon drawn in
// the colour, then taken as an import takes a picture (alpha below 128 transparent, partial alpha
// over the tool-bar face; a fully opaque icon stays opaque). A file that cannot be read gives no
// picture, with its name and file kept.
SourceIcon IconFromTheme(const themes::IconThemes& themes, const std::string& theme, int slot,
                         const ThemeTakeOptions& options, const OtherPictureReader& reader);

// The number of slots (of the 87) the theme has a drawing for 16 pixels for, in colour.
int CountExactSlots(const themes::IconThemes& themes, const std::string& theme);

// Every image of the other set, each as AppendImages copies it at 16 x 16 (a smaller image in
// the top-left with the rest transparent, a larger one cut), with the file named.
std::vector<SourceIcon> IconsFromSet(const TImageList& other, const std::string& file);

// The slot of the set would change if it took the picture (false for a slot outside the set).
bool WouldChangeSlot(const TImageList& set, int slot, const MaskedBitmap& picture);

}  // namespace tavmiro
