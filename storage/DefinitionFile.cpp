#include "storage/DefinitionFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/Text.h"
#include "storage/ComponentStream.h"
#include "storage/File.h"

namespace tavmiro {
bool DefinitionFileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

SlotCatalogue SplitCaptionLines(std::string_view text) {
  // A NUL byte ends the caption text.
  const std::string_view used = text.substr(0, text.find('\0'));
  SlotCatalogue lines;
  // Room for the most lines the text can hold (one per line-end byte, plus the last) saves the
  // copies of a growing list: a megabyte of line ends makes a million captions.
  lines.Reserve(static_cast<std::size_t>(std::count(used.begin(), used.end(), '\r') +
                                         std::count(used.begin(), used.end(), '\n')) +
                    1,
                used.size());
  std::size_t position = 0;
  while (position < used.size()) {
    const std::size_t end = std::min(used.find_first_of("\r\n", position), used.size());
    // A caption longer than the catalogue holds is cut, never refused, and never inside a
    // two-byte character.
    const std::string_view line = used.substr(position, end - position);
    lines.Append(line.substr(0, WholeCharacterLength(line, SlotCatalogue::kMaxCaptionBytes)));
    position = end;
    if (position < used.size() && used[position] == '\r') ++position;
    if (position < used.size() && used[position] == '\n') ++position;
  }
  return lines;
}

void LoadDefinitionFile(const std::string& path, TImageList& set, SlotCatalogue& captions,
                        const ReservedNames& reserved) {
  FileStream file = FileStream::OpenForReading(path);
  ReadDefinitionFile(file, set, captions, reserved);
}

void ReadDefinitionFile(Stream& stream, TImageList& set, SlotCatalogue& captions,
                        const ReservedNames& reserved) {
  // Everything is read into copies first, so a damaged file changes nothing.
  TImageList newSet = set;
  ReadComponentStream(stream, newSet, reserved);
  const std::vector<std::uint8_t> text = stream.ReadToEnd();
  SlotCatalogue newCaptions =
      SplitCaptionLines(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  set = std::move(newSet);
  captions = std::move(newCaptions);
}

void SaveDefinitionFile(const std::string& path, const TImageList& set,
                        const SlotCatalogue& captions) {
  FileWriter file(path);
  WriteComponentStream(file.GetStream(), set);
  std::string text;
  for (int i = 0; i < captions.Count(); ++i) {
    text += captions.Caption(i);
    text += "\r\n";
  }
  file.GetStream().WriteBuffer(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  file.Commit();
}

}  // namespace tavmiro
