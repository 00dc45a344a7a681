/*
 * Turns palettes into colour lists and back, in two text forms: a GIMP palette or one six-digit
 * hex colour per line. Loading gathers the file's bytes and parses them line by line, and the
 * first line alone decides the form, whatever the file is called. Saving goes the other way, where
 * the path's ending picks the form and the whole text is built before the file is opened. One
 * malformed line fails the entire load with its number, so a partial list is never returned.
 */
#include "storage/PaletteFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "base/Errors.h"
#include "base/Messages.h"
#include "iconset/ColourPacking.h"
#include "storage/File.h"

namespace tavmiro {
namespace {

// LF is absent because lines are already split at it; CR is here so that CR LF files read the
// same.
constexpr std::string_view kSpaces = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kGimpColumns = 8;

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

[[noreturn]] void RefuseLine(int number) {
  throw EConvertError(messages::Format(messages::kInvalidPaletteLine, {std::to_string(number)}));
}

// One channel of a GIMP colour line, 0-255, and the text after it.
std::optional<std::uint8_t> TakeChannel(std::string_view& text) {
  // from_chars skips no blanks itself. With nothing but blanks left the search gives npos, which
  // substr would throw on, so it is capped to the size and parsing then fails normally.
  text = text.substr(std::min(text.find_first_not_of(kSpaces), text.size()));
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value > 255) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return static_cast<std::uint8_t>(value);
}

// "R G B" and an optional name after a space.
std::optional<Colour> GimpColour(std::string_view line) {
  const auto red = TakeChannel(line);
  const auto green = red ? TakeChannel(line) : std::nullopt;
  const auto blue = green ? TakeChannel(line) : std::nullopt;
  // The third number must end the line or be followed by a blank: "1 2 3 sky" passes, "1 2 3sky"
  // is refused.
  if (!blue || (!line.empty() && kSpaces.find(line.front()) == std::string_view::npos)) {
    return std::nullopt;
  }
  return Rgb(*red, *green, *blue);
}

// "RRGGBB", with or without a leading "#".
std::optional<Colour> ListColour(std::string_view line) {
  if (line.starts_with('#')) line.remove_prefix(1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value, 16);
  // Exactly six digits, all consumed, keep the value within 0xFFFFFF: "ff8000" gives 255, 128, 0,
  // while "fff" is refused.
  if (line.size() != 6 || error != std::errc() || end != line.data() + line.size()) {
    return std::nullopt;
  }
  return Rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value));
}

// A line of a GIMP palette that holds no colour.
bool IsGimpNote(std::string_view line) {
  return line.starts_with('#') || line.starts_with("Name:") || line.starts_with("Columns:");
}

std::string Hex(Colour colour) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%02x%02x%02x", Red(colour), Green(colour), Blue(colour));
  return text.data();
}

}  // namespace

std::vector<Colour> ReadPalette(std::string_view text) {
  // Left in place, the mark would keep the first line from matching the header or parsing as a
  // colour.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<Colour> colours;
  bool gimp = false;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    // Blank lines and notes count too, so the number in an error matches the line in the file.
    ++number;
    if (number == 1 && line == kGimpPaletteHeader) {
      gimp = true;
      continue;
    }
    if (line.empty() || (gimp && IsGimpNote(line))) continue;
    const std::optional<Colour> colour = gimp ? GimpColour(line) : ListColour(line);
    if (!colour) RefuseLine(number);
    const Colour stored = StoredColour(*colour);  // as the icon set gives it back
    // Duplicates are compared in stored form and the first keeps its place. Past the limit colours
    // are dropped, yet their lines are still checked.
    if (colours.size() < kMaxPaletteColours &&
        std::find(colours.begin(), colours.end(), stored) == colours.end()) {
      colours.push_back(stored);
    }
  }
  return colours;
}

std::string WritePalette(const std::vector<Colour>& colours, PaletteFormat format,
                         std::string_view name) {
  std::string text;
  if (format == PaletteFormat::kGimp) {
    text += std::string(kGimpPaletteHeader) + "\nName: " + std::string(name) +
            "\nColumns: " + std::to_string(kGimpColumns) + "\n#\n";
  }
  for (const Colour colour : colours) {
    if (format == PaletteFormat::kGimp) {
      std::array<char, 16> channels{};
      std::snprintf(channels.data(), channels.size(), "%3u %3u %3u\t", unsigned{Red(colour)},
                    unsigned{Green(colour)}, unsigned{Blue(colour)});
      text += channels.data();
    }
    text += Hex(colour) + "\n";
  }
  return text;
}

PaletteFormat PaletteFormatFor(std::string_view path) {
  // A path under four characters is taken whole, as the subtraction would wrap around.
  std::string lower(path.substr(path.size() < 4 ? 0 : path.size() - 4));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == ".hex" ? PaletteFormat::kColourList : PaletteFormat::kGimp;
}

std::vector<Colour> LoadPalette(const std::string& path) {
  FileStream file = FileStream::OpenForReading(path);
  std::string text;
  std::array<std::uint8_t, 4096> buffer{};
  while (const std::size_t read = file.Read(buffer)) {
    if (text.size() + read > kMaxPaletteFileBytes) RefuseLine(1);
    text.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read));
  }
  return ReadPalette(text);
}

void SavePalette(const std::string& path, const std::vector<Colour>& colours) {
  const std::string text = WritePalette(colours, PaletteFormatFor(path), "Tavmiro");
  SaveFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace tavmiro
