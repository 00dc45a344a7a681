#pragma once
// Finding icons in the installed freedesktop icon themes, by their names, for a 16-pixel slot.
//
// A theme is a folder of that name in any folder of the search path; its index.theme (from the
// first of them that has one) lists its folders of icons and the themes it inherits from. A name
// is looked up in the theme, then in the themes it inherits from (depth first, each once, missing
// ones passed over), then in hicolor, then as a plain file in the search path's folders.
//
// Within that chain a drawing made for 16 pixels (a folder of Size 16 at Scale 1) wins over any
// other: every theme of the chain is asked for one before any other size is taken. Only then, and
// only when scaled icons are allowed, the folders that serve 16 pixels (Scalable, Threshold) and
// after them the closest size, larger first, are taken; such an icon is reported as scaled.
// Folders for dark panels (a path component named "panel") are never used: their icons are
// nearly invisible on the light tool-bar face. Symbolic links are followed only while they stay
// within the search path's folders; a link that leaves them is not there, and links that go round
// in a loop end the lookup of that name.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "themes/IndexTheme.h"

namespace tavmiro::themes {

// The side of the icons looked for.
inline constexpr int kIconSide = 16;

// The icon search path in its order: $HOME/.icons, $XDG_DATA_HOME/icons (~/.local/share/icons
// when unset), each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset) with
// "/icons", then /usr/share/pixmaps. `environment` answers a variable's value, or nothing.
std::vector<std::string> IconSearchPath(
    const std::function<std::optional<std::string>(const char* name)>& environment);
// The same from the process's environment.
std::vector<std::string> IconSearchPath();

struct FoundIcon {
  std::string name;     // the name that was found
  std::string file;     // the file itself, symbolic links followed
  std::string theme;    // the theme it belongs to; empty for a plain file of the search path
  bool scaled = false;  // not drawn for 16 pixels: an SVG or raster of another size
};

class IconThemes {
 public:
  explicit IconThemes(std::vector<std::string> searchPath);

  // The themes with an index.theme and at least one folder of icons, not hidden, by folder
  // name in byte order; hicolor (every theme's last fallback) is not among them.
  std::vector<std::string> InstalledThemes() const;
  bool IsInstalled(const std::string& theme) const;

  // The first of `names` the theme's chain has, as the rules above order them; nothing when
  // none is there.
  std::optional<FoundIcon> Find(const std::string& theme, const std::vector<std::string>& names,
                                bool allowScaled) const;

 private:
  struct Theme {
    ThemeIndex index;
    std::vector<std::string> folders;  // every folder of the search path holding the theme
  };
  const Theme* Load(const std::string& theme) const;
  std::vector<const Theme*> Chain(const std::string& theme) const;

  std::vector<std::string> searchPath_;
  std::vector<std::string> roots_;  // the search path's folders, as given and with links resolved
  mutable std::map<std::string, std::optional<Theme>> themes_;
};

}  // namespace tavmiro::themes
