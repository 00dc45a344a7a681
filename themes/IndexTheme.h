#pragma once
// The index.theme file of an icon theme: the theme's name, the themes it inherits from, and its
// folders of icons with the sizes each holds. The file is an INI-like text of groups ("[Icon
// Theme]", then one group per folder) and key=value lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavmiro::themes {

// How a folder's icons may be used at other sizes than its own.
enum class DirectoryType { kFixed, kScalable, kThreshold };

struct ThemeDirectory {
  std::string path;  // relative to the theme's folder, as "16x16/actions"
  int size = 0;
  int scale = 1;
  DirectoryType type = DirectoryType::kThreshold;
  int minSize = 0;  // Scalable: the sizes it serves (Size when not given)
  int maxSize = 0;
  int threshold = 2;  // Threshold: how far from Size it serves
};

struct ThemeIndex {
  std::string name;  // the Name key; the folder's name stands for it where it has none
  std::vector<std::string> inherits;
  bool hidden = false;
  std::vector<ThemeDirectory> directories;  // in the order Directories lists them
};

// More folders than any theme has (hicolor lists 649): the rest of a longer list is left out, so
// that a theme cannot make each look-up walk millions of folders.
inline constexpr std::size_t kMaxThemeDirectories = 4096;

// Reads the text leniently, as desktops do: lines that are neither a group, a comment nor
// key=value are passed over, keys of no interest ignored; a folder listed in Directories or
// ScaledDirectories without its own group, or whose Size is missing or no number, is left out,
// and one listed twice is kept once (at most kMaxThemeDirectories are kept);
// an unknown Type counts as Threshold. Numbers that are not numbers keep the default.
ThemeIndex ParseIndexTheme(std::string_view text);

}  // namespace tavmiro::themes
