/*
 * Carries out the tool's commands on set files with the editor's own state, commands and storage
 * code, and turns what it finds in a file into text. Roundtrip and ReplaceSlot build a fresh
 * EditorState, give a PresetDesktop the answers a user would give, run the editor's command and
 * then write ImageList1 out. InspectFile fills a FileReport from one pass over a file, and
 * FormatReport prints that report. Saving comes last in each writing function, so an exception
 * from an earlier step leaves the output unwritten.
 */
#include "tools/ToolCommands.h"

#include <cstdio>
#include <span>
#include <utility>

#include "base/Errors.h"
#include "base/Text.h"
#include "commands/Commands.h"
#include "commands/EditorState.h"
#include "commands/PresetDesktop.h"
#include "commands/ReservedNames.h"
#include "storage/ComponentStream.h"
#include "storage/DefinitionFile.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "storage/Payload.h"

namespace tavmiro::tool {
namespace {

// The length test must come first: the sizes are unsigned, so for a text shorter than the ending
// the subtraction would wrap and substr would throw. For "a.DEF" and ".def" it compares from
// offset 5 - 4 = 1.
bool EndsWithIgnoringCase(const std::string& text, std::string_view end) {
  return text.size() >= end.size() &&
         SameTextAscii(std::string_view(text).substr(text.size() - end.size()), end);
}

// Layout, header fields and strip depth of the raw "Bitmap" value, as the storage code describes
// it.
void ReportPayload(std::span<const std::uint8_t> payload, FileReport& report) {
  report.payloadBytes = static_cast<int>(payload.size());
  const PayloadDescription description = DescribePayload(payload);
  // Every layout but kCurrent is reported as "older". The third word, "none", is the default of
  // FileReport and stays when a file has no bitmap value, because this function is then not
  // called.
  report.payloadLayout = description.layout == PayloadLayout::kCurrent ? "current" : "older";
  report.capacity = description.capacity;
  report.growthStep = description.growthStep;
  report.flags = description.flags;
  report.stripDepth = description.stripDepth;
}

// An identifier wins over the number. A colour without one, such as 0x123456, is padded to eight
// digits and becomes "0x00123456".
std::string ColourText(Colour colour) {
  if (const auto name = ColourIdentifier(colour)) return std::string(*name);
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", colour);
  return text;
}

std::string Escaped(const char* format, unsigned code) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, format, code);
  return escaped;
}

std::string JsonString(std::string_view text) {
  std::string quoted;
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "\"" +
         WithControlsReplaced(quoted, [](unsigned code) { return Escaped("\\u%04x", code); }) +
         "\"";
}

}  // namespace

// Works byte by byte without splitting characters: in UTF-8 the bytes of a longer character are
// all 0x80 or above, so the test for C0 and DEL can match only a whole character. A C2 at the very
// end of the text is copied as it is.
std::string WithControlsReplaced(std::string_view utf8,
                                 const std::function<std::string(unsigned code)>& replace) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // A C1 control: U+0080 ... U+009F, in UTF-8 C2 80 ... C2 9F.
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F) {
      out += replace(byte);
    } else if (c1) {
      // After C2 the second byte equals the code point, so C2 9B passes 0x9B to replace. The
      // increment also steps over that byte, which would otherwise be copied after its
      // replacement.
      out += replace(static_cast<unsigned char>(utf8[++i]));
    } else {
      out += utf8[i];
    }
  }
  return out;
}

std::string TerminalText(std::string_view utf8) {
  return WithControlsReplaced(
      utf8, [](unsigned code) { return Escaped(code < 0x80 ? "\\x%02X" : "\\u%04X", code); });
}

TImageList LoadSetFile(const std::string& path) {
  TImageList set;
  LoadIconSetFile(path, set, kMainWindowReservedNames);
  return set;
}

void SaveBuiltInSet(const std::string& out) {
  EditorState state;
  LoadStoredLayout(state);
  SaveIconSetFile(out, state.ImageList1);
}

void Roundtrip(const std::string& in, const std::string& out) {
  EditorState state;
  // The built-in set has to be in place before the file is opened, because the slots a short file
  // does not reach are written to OUT from it.
  LoadStoredLayout(state);
  // The state ends with this call, so steps kept in the history would never be used.
  state.History.SetKeepsSteps(false);
  PresetDesktop desktop;
  desktop.openPath = in;
  OpenIconSet(state, desktop);
  // Save's own writer, to exactly the name given (Save's dialog would add ".cmp" to a bare name).
  SaveIconSetFile(out, state.ImageList1);
}

std::optional<TransparencyChoice> ParseTransparencyChoice(const std::string& text) {
  static const std::pair<const char*, int> kModes[] = {
      {"top-left", 0}, {"bottom-left", 1}, {"top-right", 2}, {"bottom-right", 3}, {"none", 5}};
  for (const auto& [name, mode] : kModes) {
    if (text == name) return TransparencyChoice{mode, ""};
  }
  // Only the comma is checked here. "3,12" gives mode 4 with the text unchanged, and so does
  // "a,b"; reading the numbers is left to the import. The names above match in lower case only.
  if (text.find(',') != std::string::npos) return TransparencyChoice{4, text};
  return std::nullopt;
}

std::optional<Colour> ParseMatte(const std::string& text) {
  // Exactly seven bytes are taken, so the short form "#FFF" gives nothing. Six digits also fill
  // just 24 bits, so the shifts below cannot overflow.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  // The casts keep the low byte of each shift: "#F0A010" gives 0xF0A010, whose parts are 0xF0,
  // then 0xA0 out of 0xF0A0, then 0x10.
  return Rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value));
}

void ReplaceSlot(const std::string& file, int slot, const std::string& picture,
                 const TransparencyChoice& choice, const std::string& out, Colour matte,
                 const OtherPictureReader& otherFormats) {
  EditorState state;
  state.History.SetKeepsSteps(false);
  // The loaded set is the whole of ImageList1 here; unlike in Roundtrip, no built-in images lie
  // beneath it.
  state.ImageList1 = LoadSetFile(file);
  CreateScratchBitmaps(state);
  ChooseTransparencyMode(state, choice.mode);
  state.MatteColour = matte;
  PresetDesktop desktop;
  desktop.slot = slot;
  desktop.position = choice.position;
  state.OtherFormats = otherFormats;
  ImportPictureFile(state, desktop, picture);
  // FILE has been read completely by now, so it can be its own output.
  SaveIconSetFile(out.empty() ? file : out, state.ImageList1);
}

void PutImage(TImageList& set, int index, const MaskedBitmap& picture) {
  // An index past the append position also takes this branch, and ReplaceImage refuses it.
  if (index != set.ImageCount()) {
    set.ReplaceImage(index, picture.image, picture.mask);
    return;
  }
  // Appended as a transparent image first, so that ReplaceImage's rules hold for the new one too.
  const std::size_t pixels =
      static_cast<std::size_t>(set.Width()) * static_cast<std::size_t>(set.Height());
  // Both lists need one entry per pixel, 256 each for a 16 x 16 set; a mask value of 1 means
  // transparent.
  Image blank;
  blank.pixels.assign(pixels, colours::kBlack);
  blank.mask.assign(pixels, 1);
  set.AddImage(std::move(blank));
  try {
    // With three images and index 3, the blank one has just become image 3, so the index is now
    // valid.
    set.ReplaceImage(index, picture.image, picture.mask);
  } catch (...) {
    // Takes the blank image away again, so that a refused picture leaves the image count as it
    // was.
    set.DeleteImage(index);
    throw;
  }
}

FileReport InspectFile(const std::string& path) {
  FileReport report;
  report.path = FullPath(path);
  // The name alone decides this; it controls whether captions are read below and how the report
  // names the kind.
  report.definitionFile = EndsWithIgnoringCase(path, ".def");
  FileStream file = FileStream::OpenForReading(path);
  ComponentStreamDetails details;
  ReadComponentStream(file, report.set, kMainWindowReservedNames, &details);
  report.className = details.className;
  if (details.bitmap) ReportPayload(*details.bitmap, report);
  if (report.definitionFile) {
    // Reads on in the same stream, so the component record must have been read first: the caption
    // text is what follows it.
    const std::vector<std::uint8_t> text = file.ReadToEnd();
    report.captions =
        SplitCaptionLines(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))
            .Captions();
  }
  return report;
}

std::string FormatReport(const FileReport& report, bool json) {
  const TImageList& set = report.set;
  // Name, value as JSON, value as text.
  struct Field {
    std::string name;
    std::string json;
    std::string text;
  };
  const auto text = [](std::string value) {
    return Field{"", JsonString(value), TerminalText(value)};
  };
  const auto number = [](long long value) {
    return Field{"", std::to_string(value), std::to_string(value)};
  };
  const auto boolean = [](bool value) {
    return Field{"", value ? "true" : "false", value ? "True" : "False"};
  };
  const auto optionalNumber = [&](const std::optional<int>& value) {
    return value ? number(*value) : Field{"", "null", "-"};
  };
  // The helpers above leave the name empty; this fills it in, so each row of the table below
  // states its name once.
  const auto named = [](std::string name, Field field) {
    field.name = std::move(name);
    return field;
  };
  char flags[16] = "-";
  // Flags are text in JSON as well, so that both forms show the same hexadecimal digits.
  if (report.flags) std::snprintf(flags, sizeof flags, "0x%04X", *report.flags);

  // The order here is the order of output in both forms, and the names are the JSON keys, which
  // scripts may depend on.
  const std::vector<Field> fields = {
      named("file", text(report.path)),
      named("kind", text(report.definitionFile ? "definition file" : "icon set file")),
      named("className", text(DecodeForDisplay(report.className))),
      named("componentName", text(DecodeForDisplay(set.Name()))),
      named("Tag", number(set.Tag())),
      named("BlendColor", text(ColourText(set.BlendColor()))),
      named("BkColor", text(ColourText(set.BkColor()))),
      named("AllocBy", number(set.AllocBy())),
      named("DrawingStyle", text(std::string(DrawingStyleIdentifier(set.DrawingStyle())))),
      named("Height", number(set.Height())),
      named("ImageType", text(std::string(ImageTypeIdentifier(set.ImageType())))),
      named("Masked", boolean(set.Masked())),
      named("ShareImages", boolean(set.ShareImages())),
      named("Width", number(set.Width())),
      named("Left", number(set.Left())),
      named("Top", number(set.Top())),
      named("imageSize", text(std::to_string(set.Width()) + "x" + std::to_string(set.Height()))),
      named("imageCount", number(set.ImageCount())),
      named("capacity", optionalNumber(report.capacity)),
      named("payloadLayout", text(report.payloadLayout)),
      named("payloadBytes", optionalNumber(report.payloadBytes)),
      named("growthStep", optionalNumber(report.growthStep)),
      named("flags", report.flags ? text(flags) : Field{"", "null", "-"}),
      named("stripDepth", optionalNumber(report.stripDepth)),
  };

  std::string out;
  if (json) {
    out = "{\n";
    // Every field can end in a comma because the captions key always follows.
    for (const Field& field : fields)
      out += "  " + JsonString(field.name) + ": " + field.json + ",\n";
    out += "  \"captions\": ";
    // A file that is not a definition file gives null, while a definition file without captions
    // gives an empty list, so a reader can tell them apart.
    if (!report.definitionFile) {
      out += "null\n}\n";
      return out;
    }
    out += "[";
    for (std::size_t i = 0; i < report.captions.size(); ++i) {
      out += (i ? ",\n    " : "\n    ") + JsonString(DecodeForDisplay(report.captions[i]));
    }
    out += report.captions.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
  }
  for (const Field& field : fields) out += field.name + ": " + field.text + "\n";
  if (report.definitionFile) {
    out += "captions: " + std::to_string(report.captions.size()) + "\n";
    for (std::size_t i = 0; i < report.captions.size(); ++i) {
      out += "  " + std::to_string(i) + ": " + TerminalText(DecodeForDisplay(report.captions[i])) +
             "\n";
    }
  }
  return out;
}

}  // namespace tavmiro::tool
