#include "themes/IconThemes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "base/Errors.h"
#include "storage/File.h"

namespace tavmiro::themes {
namespace {

namespace fs = std::filesystem;

// The formats a theme's icon may have, in the order they are preferred. XPM is not read.
constexpr std::array<std::string_view, 2> kExtensions = {".png", ".svg"};
// A longer chain of links than this is taken as a loop, as the kernel does.
constexpr int kMaxLinks = 40;
// An index.theme larger than this is not a theme's (Papirus' is about 100 KB).
constexpr std::uint64_t kMaxIndexBytes = 4 << 20;

bool IsFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool InPanelFolder(const std::string& path) {
  const fs::path relative(path);
  return std::any_of(relative.begin(), relative.end(),
                     [](const fs::path& part) { return part == "panel"; });
}

bool IsInside(const fs::path& path, const std::vector<std::string>& roots) {
  const std::string text = path.lexically_normal().string();
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
    return text.size() > root.size() && text.compare(0, root.size(), root) == 0 &&
           text[root.size()] == '/';
  });
}

enum class Reach { kFile, kNone, kLoop };

struct Resolved {
  Reach reach = Reach::kNone;
  std::string file;
};

// Follows the links of `path` one at a time while they stay inside the roots. A regular file at
// the end is found; a missing file, anything else, or a link leaving the roots is none; a link
// seen twice, too many links, or a loop among the folders on the way is a loop.
Resolved Resolve(const std::string& path, const std::vector<std::string>& roots) {
  fs::path current = fs::path(path).lexically_normal();
  std::set<std::string> seen;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      return {errno == ELOOP ? Reach::kLoop : Reach::kNone, {}};
    }
    if (S_ISREG(status.st_mode)) {
      // The folders on the way may be links too: the file itself must be inside as well.
      std::error_code error;
      const fs::path real = fs::canonical(current, error);
      if (error) return {error.value() == ELOOP ? Reach::kLoop : Reach::kNone, {}};
      if (!IsInside(real, roots)) return {};
      return {Reach::kFile, real.string()};
    }
    if (!S_ISLNK(status.st_mode)) return {};
    if (!seen.insert(current.string()).second) return {Reach::kLoop, {}};
    std::error_code error;
    const fs::path target = fs::read_symlink(current, error);
    if (error) return {};
    current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    if (!IsInside(current, roots)) return {};
  }
  return {Reach::kLoop, {}};
}

std::string ReadIndexFile(const std::string& path) {
  FileStream file(OpenRegularFile(path, FileLock::Shared));
  if (file.Size() > kMaxIndexBytes) return {};
  const std::vector<std::uint8_t> bytes = file.ReadToEnd();
  return std::string(bytes.begin(), bytes.end());
}

// How well a folder serves 16 pixels: 0 drawn for them, 1 serves them by its type, then 2 plus
// the distance (a larger size first, as shrinking keeps more of a drawing).
int Fit(const ThemeDirectory& directory) {
  const int side = directory.size * directory.scale;
  if (directory.size == kIconSide && directory.scale == 1) return 0;
  if (directory.scale == 1) {
    if (directory.type == DirectoryType::kScalable && directory.minSize <= kIconSide &&
        kIconSide <= directory.maxSize) {
      return 1;
    }
    if (directory.type == DirectoryType::kThreshold &&
        std::abs(directory.size - kIconSide) <= directory.threshold) {
      return 1;
    }
  }
  const int distance = std::abs(side - kIconSide);
  return 2 + 2 * distance + (side < kIconSide ? 1 : 0);
}

}  // namespace

std::vector<std::string> IconSearchPath(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
  std::vector<std::string> path;
  const auto value = [&](const char* name) {
    const std::optional<std::string> text = environment(name);
    return text && !text->empty() ? *text : std::string();
  };
  const std::string home = value("HOME");
  if (!home.empty()) path.push_back(home + "/.icons");
  std::string dataHome = value("XDG_DATA_HOME");
  if (dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
  if (!dataHome.empty()) path.push_back(dataHome + "/icons");
  std::string dataDirs = value("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::string_view rest = dataDirs;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) path.push_back(std::string(folder) + "/icons");
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  path.push_back("/usr/share/pixmaps");
  return path;
}

std::vector<std::string> IconSearchPath() {
  return IconSearchPath([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

IconThemes::IconThemes(std::vector<std::string> searchPath) : searchPath_(std::move(searchPath)) {
  for (const std::string& folder : searchPath_) {
    const fs::path given = fs::path(FullPath(folder)).lexically_normal();
    roots_.push_back(given.string());
    std::error_code error;
    const fs::path real = fs::canonical(given, error);
    if (!error && real != given) roots_.push_back(real.string());
  }
}

const IconThemes::Theme* IconThemes::Load(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return nullptr;
  }
  const auto known = themes_.find(name);
  if (known != themes_.end()) return known->second ? &*known->second : nullptr;
  std::optional<Theme>& theme = themes_[name];
  Theme found;
  bool indexed = false;
  for (const std::string& folder : searchPath_) {
    const std::string themeFolder = JoinPath(folder, name);
    if (!IsFolder(themeFolder)) continue;
    found.folders.push_back(themeFolder);
    if (indexed) continue;
    try {
      found.index = ParseIndexTheme(ReadIndexFile(JoinPath(themeFolder, "index.theme")));
      indexed = true;
    } catch (const Error&) {
      // No index.theme here (or not one we may read): the next folder may have it.
    }
  }
  if (!indexed) return nullptr;
  theme = std::move(found);
  return &*theme;
}

std::vector<const IconThemes::Theme*> IconThemes::Chain(const std::string& name) const {
  std::vector<const Theme*> chain;
  std::set<std::string> visited{"hicolor"};  // every chain's last theme, whoever names it
  const std::function<void(const std::string&)> visit = [&](const std::string& next) {
    if (!visited.insert(next).second) return;
    const Theme* theme = Load(next);
    if (theme == nullptr) return;
    chain.push_back(theme);
    for (const std::string& parent : theme->index.inherits) visit(parent);
  };
  visit(name);
  if (const Theme* hicolor = Load("hicolor")) chain.push_back(hicolor);
  return chain;
}

std::vector<std::string> IconThemes::InstalledThemes() const {
  std::set<std::string> names;
  for (const std::string& folder : searchPath_) {
    std::vector<FolderEntry> entries;
    try {
      entries = ListFolder(folder);
    } catch (const Error&) {
      continue;  // a folder of the search path that is not there
    }
    for (const FolderEntry& entry : entries) {
      if (!entry.regularFile && entry.name != "hicolor") names.insert(entry.name);
    }
  }
  std::vector<std::string> installed;
  for (const std::string& name : names) {
    if (IsInstalled(name)) installed.push_back(name);
  }
  return installed;
}

bool IconThemes::IsInstalled(const std::string& name) const {
  const Theme* theme = Load(name);
  return theme != nullptr && !theme->index.hidden && !theme->index.directories.empty();
}

std::optional<FoundIcon> IconThemes::Find(const std::string& themeName,
                                          const std::vector<std::string>& names,
                                          bool allowScaled) const {
  if (!IsInstalled(themeName)) return std::nullopt;
  const std::vector<const Theme*> chain = Chain(themeName);
  std::set<std::string> ended;  // names whose links went round in a loop

  // The file of `name` in the folder `directory` of the theme, trying each of its folders.
  const auto lookIn = [&](const Theme& theme, const ThemeDirectory& directory,
                          const std::string& name) -> std::optional<std::string> {
    for (const std::string& folder : theme.folders) {
      for (const std::string_view extension : kExtensions) {
        const std::string path =
            JoinPath(JoinPath(folder, directory.path), name + std::string(extension));
        const Resolved resolved = Resolve(path, roots_);
        if (resolved.reach == Reach::kFile) return resolved.file;
        if (resolved.reach == Reach::kLoop) {
          ended.insert(name);
          return std::nullopt;
        }
      }
    }
    return std::nullopt;
  };

  // Pass 0: only drawings for 16 pixels; pass 1: the best fit of each theme in turn.
  for (int pass = 0; pass < (allowScaled ? 2 : 1); ++pass) {
    for (const Theme* theme : chain) {
      const std::string themeId = fs::path(theme->folders.front()).filename().string();
      for (const std::string& name : names) {
        std::optional<FoundIcon> best;
        int bestFit = INT_MAX;
        for (const ThemeDirectory& directory : theme->index.directories) {
          if (ended.count(name) || InPanelFolder(directory.path)) continue;
          const int fit = Fit(directory);
          if ((pass == 0) != (fit == 0) || fit >= bestFit) continue;
          if (const auto file = lookIn(*theme, directory, name)) {
            best = FoundIcon{name, *file, themeId, fit != 0};
            bestFit = fit;
          }
        }
        if (best) return best;
      }
    }
  }
  if (!allowScaled) return std::nullopt;
  // Plain files of the search path (/usr/share/pixmaps): of a size nobody states.
  for (const std::string& name : names) {
    if (ended.count(name)) continue;
    for (const std::string& folder : searchPath_) {
      for (const std::string_view extension : kExtensions) {
        const Resolved resolved = Resolve(JoinPath(folder, name + std::string(extension)), roots_);
        if (resolved.reach == Reach::kFile) return FoundIcon{name, resolved.file, "", true};
        if (resolved.reach == Reach::kLoop) break;
      }
    }
  }
  return std::nullopt;
}

}  // namespace tavmiro::themes
