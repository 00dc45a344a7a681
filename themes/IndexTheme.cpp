/*
 * Turns the text of a theme's index into a ThemeIndex in two steps. ReadGroups first copies the
 * whole text into a map of groups, so the order of groups in the file does not matter and the
 * result holds no view into the caller's text. ParseIndexTheme then starts from the main group and
 * follows each listed path to the group of that name. The helpers answer a missing or malformed
 * value with nothing or an empty string, and the caller picks the default or drops the folder.
 */
#include "themes/IndexTheme.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace tavmiro::themes {
namespace {

using Group = std::map<std::string, std::string, std::less<>>;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The groups of the file by name; a repeated group adds to the first, a repeated key keeps its
// first value (the later one is a mistake of the file, not an override).
std::map<std::string, Group, std::less<>> ReadGroups(std::string_view text) {
  std::map<std::string, Group, std::less<>> groups;
  Group* current = nullptr;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // Without a last newline, end is npos and end + 1 would wrap to 0, giving the same text again
    // for ever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // The pointer stays good while groups are added, as a std::map does not move its elements. A
      // header without its "]" sets it to null, so the keys below are dropped and do not land in
      // the group before.
      current =
          line.back() == ']' ? &groups[std::string(line.substr(1, line.size() - 2))] : nullptr;
      continue;
    }
    // Only the first "=" divides the line: "Name=a=b" gives the key "Name" and the value "a=b".
    const auto equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    current->emplace(std::string(Trimmed(line.substr(0, equals))),
                     std::string(Trimmed(line.substr(equals + 1))));
  }
  return groups;
}

std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view item = Trimmed(list.substr(0, comma));
    // Empty items are dropped: "16x16, ,32x32," gives two.
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    list = list.substr(comma + 1);
  }
  return items;
}

std::optional<int> Number(const Group& group, std::string_view key) {
  const auto found = group.find(key);
  if (found == group.end()) return std::nullopt;
  const std::string& text = found->second;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole value must be a number from 0 up that fits an int: "16" is taken, while "16px",
  // "-1", an empty value and 99999999999 give nothing.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::string Text(const Group& group, std::string_view key) {
  const auto found = group.find(key);
  return found == group.end() ? std::string() : found->second;
}

DirectoryType TypeOf(const std::string& type) {
  if (type == "Fixed") return DirectoryType::kFixed;
  if (type == "Scalable") return DirectoryType::kScalable;
  return DirectoryType::kThreshold;
}

std::optional<ThemeDirectory> ReadDirectory(const std::string& path, const Group& group) {
  const std::optional<int> size = Number(group, "Size");
  if (!size || *size == 0) return std::nullopt;
  ThemeDirectory directory;
  directory.path = path;
  directory.size = *size;
  directory.scale = Number(group, "Scale").value_or(1);
  // Number lets 0 through, so value_or alone does not keep the scale at 1 or more.
  if (directory.scale == 0) directory.scale = 1;
  directory.type = TypeOf(Text(group, "Type"));
  directory.minSize = Number(group, "MinSize").value_or(*size);
  directory.maxSize = Number(group, "MaxSize").value_or(*size);
  directory.threshold = Number(group, "Threshold").value_or(2);
  return directory;
}

}  // namespace

ThemeIndex ParseIndexTheme(std::string_view text) {
  const auto groups = ReadGroups(text);
  ThemeIndex index;
  const auto theme = groups.find("Icon Theme");
  if (theme == groups.end()) return index;
  const Group& main = theme->second;
  index.name = Text(main, "Name");
  index.inherits = SplitList(Text(main, "Inherits"));
  index.hidden = Text(main, "Hidden") == "true";
  std::vector<std::string> paths = SplitList(Text(main, "Directories"));
  const std::vector<std::string> scaled = SplitList(Text(main, "ScaledDirectories"));
  // The scaled folders go last, so they are the first to fall to the limit on folders.
  paths.insert(paths.end(), scaled.begin(), scaled.end());
  // A folder listed again is the same folder: each is kept once, or a list that repeats one
  // would make every look-up walk it again and again.
  std::set<std::string_view> kept;
  for (const std::string& path : paths) {
    const auto group = groups.find(path);
    // The set holds views into paths, which must not change during the loop. A path is marked
    // before its group is read, so a repeated one with a bad Size is not tried again.
    if (group == groups.end() || !kept.insert(path).second) continue;
    if (auto directory = ReadDirectory(path, group->second)) {
      index.directories.push_back(std::move(*directory));
      if (index.directories.size() == kMaxThemeDirectories) break;
    }
  }
  return index;
}

}  // namespace tavmiro::themes
