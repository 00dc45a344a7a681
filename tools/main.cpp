// tavmiro-tool: the editor's core on the command line, for icon sets kept under version control,
// edited in other programs, or checked by scripts.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "base/CodePage932.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "resources/Resources.h"
#include "storage/File.h"
#include "storage/Payload.h"
#include "themes/IconThemes.h"
#include "tools/PictureModule.h"
#include "tools/SpriteSheet.h"
#include "tools/ToolCommands.h"

namespace {

using namespace tavmiro;

// What diff answers, as diff and cmp do: the same, different, or trouble.
constexpr int kDiffSame = 0;
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2;

// Checks the option texts, then hands the work to Reskin. Both checks come before anything is read
// or written, so a mistyped option leaves the set file alone and ends with status 1.
int RunReskin(const std::string& file, const std::string& out, const std::string& theme,
              const std::string& slotList, const std::string& symbolicColour, bool allowScaled) {
  tool::ReskinRequest request;
  request.theme = theme;
  request.take.allowScaled = allowScaled;
  // Without --slots the list in the request stays empty, which Reskin takes as every slot of its
  // map.
  if (!slotList.empty()) {
    const auto chosen =
        tool::ParseSlotList(slotList, static_cast<int>(resources::SlotIconNames().size()));
    if (!chosen) {
      // The range in this message is fixed text, while the check above takes its limit from
      // SlotIconNames; a change in the number of slots has to change both.
      std::cerr << "--slots must list slot numbers from 0 to 86, as 1,5-9,12\n";
      return 1;
    }
    request.chosenSlots = *chosen;
  }
  if (!symbolicColour.empty()) {
    // The parsed colour goes straight into the request, and the test below then reads it back: an
    // empty optional here can only mean a text that ParseMatte refused.
    request.take.symbolicColour = tool::ParseMatte(symbolicColour);
    if (!request.take.symbolicColour) {
      std::cerr << "--symbolic-colour must be a colour written #RRGGBB\n";
      return 1;
    }
  }
  // PictureModule is called inside the lambda, so it is first needed when Reskin has an icon to
  // read. This reader uses readIconPicture, whereas the one for replace uses readPicture.
  const OtherPictureReader reader = [](const ByteSource& source, std::string_view fileName) {
    return tool::PictureModule().readIconPicture(source, fileName);
  };
  // The IconThemes object is a temporary that lives until the end of this statement, long enough
  // for Reskin to use it by reference.
  std::cout << tool::Reskin(file, out, request, themes::IconThemes(themes::IconSearchPath()),
                            reader);
  return 0;
}

// Both sets are loaded before anything is printed, so an unreadable second file gives an error and
// no partial list. Load errors leave as exceptions, and Run turns them into status 2.
int RunDiff(const std::string& a, const std::string& b, const std::string& sheet) {
  const TImageList first = tool::LoadSetFile(a);
  const TImageList second = tool::LoadSetFile(b);
  const tool::SetComparison comparison = tool::CompareSets(first, second);
  for (const std::string& line : comparison.slotLines) std::cout << line << "\n";
  for (const std::string& line : comparison.otherLines) std::cout << line << "\n";
  // The sheet shows slots only. Two sets that differ just in an attribute, such as BkColor,
  // therefore write no PNG although the status is 1, and a PNG already at that path stays as it
  // was.
  if (!sheet.empty() && !comparison.differingSlots.empty())
    tool::SaveDifferenceSheet(first, second, comparison.differingSlots, sheet);
  return comparison.Same() ? kDiffSame : kDiffDifferent;
}

// Declares the subcommands, parses the command line into the local variables, then runs the one
// subcommand that was named. The library keeps references to these variables, so they have to
// outlive the parse.
int Run(int argc, char** argv) {
  CLI::App app{"Inspect, convert and edit Quenlar icon set files (.cmp) and definition files."};
  // Exactly one subcommand is required, and the rest relies on that: options of different
  // subcommands share variables, and the dispatch below expects a single match.
  app.require_subcommand(1);
  // The name and the version are joined as adjacent string literals, so TAVMIRO_VERSION must be
  // defined as a quoted string.
  app.set_version_flag("--version", "tavmiro-tool " TAVMIRO_VERSION, "print the version and exit");

  // Shared by several subcommands. Where the output is optional, an empty text means that it was
  // not given.
  std::string out;
  CLI::App* newCommand = app.add_subcommand("new", "Write the built-in icon set (87 icons).");
  newCommand->add_option("OUT", out, "icon set file to write")->required();

  std::string file;
  bool json = false;
  CLI::App* info =
      app.add_subcommand("info", "Show the names, attributes, images and payload of a file.");
  info->add_option("FILE", file,
                   "icon set file, or definition file (.def) to list its captions too")
      ->required();
  info->add_flag("--json", json, "print the same as JSON");

  std::string in;
  CLI::App* roundtrip = app.add_subcommand(
      "roundtrip", "Open IN over the built-in set as the editor does, then save it to OUT.");
  roundtrip->add_option("IN", in, "icon set file to open")->required();
  roundtrip->add_option("OUT", out, "icon set file to write")->required();

  int slot = 0;
  std::string picture;
  // The defaults of mode and matte are texts that go through the same parsers as typed values, so
  // a changed default must still be one they accept.
  std::string mode = "bottom-left";
  std::string matte = "#F0F0F0";
  CLI::App* replace = app.add_subcommand(
      "replace", "Import a picture file into one slot, exactly as the editor's import does.");
  replace->add_option("FILE", file, "icon set file")->required();
  replace->add_option("SLOT", slot, "slot index, from 0")->required();
  replace
      ->add_option("PICTURE", picture,
                   "picture file: BMP, PNG, ICO, CUR, GIF, JPEG, SVG, SVGZ, WebP, TIFF or TGA")
      ->required();
  replace->add_option("--mode", mode,
                      "pixel giving the transparent colour of a fully opaque picture: top-left, "
                      "bottom-left (default), top-right, bottom-right, none, or X,Y (a picture "
                      "with transparency brings its own)");
  replace->add_option("--matte", matte,
                      "colour half-transparent pixels are blended over, #RRGGBB (default "
                      "#F0F0F0, the tool-bar button face)");
  // Left out, this stays empty, and ReplaceSlot then writes over FILE.
  replace->add_option("-o,--output", out, "write here instead of replacing FILE");

  // Cells a row and image counts: what an icon set can hold, so that no size product overflows.
  const auto columnRange = CLI::Range(1, kMaxPayloadImages);
  // A count may be 0, for a set without images, but a row needs at least one cell, so the column
  // range starts at 1.
  const auto countRange = CLI::Range(0, kMaxPayloadImages);
  int columns = 16;
  std::string png;
  bool each = false;
  CLI::App* exportCommand = app.add_subcommand(
      "export", "Write every image as one PNG sprite sheet, or with --each as one PNG each.");
  exportCommand->add_option("FILE", file, "icon set file, or definition file for its captions")
      ->required();
  // The one argument has two meanings: a PNG file, or a folder with --each. The dispatch decides
  // which by the flag.
  exportCommand->add_option("OUT", png, "PNG file to write (with --each: folder to write into)")
      ->required();
  exportCommand->add_option("--columns", columns, "cells per row (default 16)")->check(columnRange);
  exportCommand->add_flag("--each", each,
                          "one RGBA PNG per slot in the folder OUT, named NN-caption.png");

  std::string directory;
  CLI::App* importDir = app.add_subcommand(
      "import-dir",
      "Replace every slot whose numbered PNG (NN-....png, as export --each writes) is in DIR.");
  importDir->add_option("DIR", directory, "folder of PNG files")->required();
  importDir->add_option("FILE", file, "icon set file")->required();
  importDir->add_option("-o,--output", out, "write here instead of replacing FILE");

  // Optional, unlike the columns of export: ImportSheet has to tell "not given" from 16, because a
  // number recorded in the sheet comes before the default.
  std::optional<int> sheetColumns;
  std::optional<int> count;
  std::optional<std::string> onto;
  CLI::App* importSheet = app.add_subcommand("import-sheet",
                                             "Build an icon set from the cells of a PNG sprite "
                                             "sheet (cell size as exported, else 16x16).");
  importSheet->add_option("SHEET", png, "PNG file")->required();
  importSheet->add_option("OUT", out, "icon set file to write")->required();
  importSheet
      ->add_option("--columns", sheetColumns, "cells per row (default: as exported, else 16)")
      ->check(columnRange);
  importSheet
      ->add_option("--count", count,
                   "number of images (default: as exported, else every whole cell)")
      ->check(countRange);
  // This set is only the starting point. The result goes to OUT, which stays required, so the set
  // named here changes only if OUT names it too.
  importSheet->add_option("--onto", onto,
                          "replace the images of this icon set file cell by cell, keeping the "
                          "rest of it, instead of building a new set");

  std::string themeName;
  std::string slotList;
  std::string symbolicColour;
  bool allowScaled = false;
  CLI::App* reskin = app.add_subcommand(
      "reskin", "Take into each slot the icon an installed icon theme has for its command.");
  reskin->add_option("SET", file, "icon set file")->required();
  reskin->add_option("--theme", themeName, "icon theme, as `themes` lists it")->required();
  reskin->add_option("-o,--output", out, "write here instead of replacing SET");
  reskin->add_option("--slots", slotList, "only these slots, from 0: 1,5-9,12");
  reskin->add_option("--symbolic-colour", symbolicColour,
                     "also take one-colour symbolic icons, drawn in this colour (#RRGGBB)");
  reskin->add_flag("--allow-scaled", allowScaled,
                   "also take icons drawn for another size, scaled onto 16x16");

  CLI::App* themesCommand = app.add_subcommand(
      "themes", "List the installed icon themes with the slots each has at exactly 16 pixels.");

  std::string other;
  std::string sheet;
  // The pointer is needed after the parse as well: both error paths ask whether diff was the
  // command in order to choose the status.
  CLI::App* diff = app.add_subcommand(
      "diff",
      "List the slots and attributes in which two icon set files differ (exit 1), or "
      "exit 0 when they are the same; 2 on an error.");
  diff->add_option("A", file, "icon set file")->required();
  diff->add_option("B", other, "icon set file")->required();
  diff->add_option("--sheet", sheet, "draw the differing slots side by side (A, B) into this PNG");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests arrive here as exceptions too. For them exit prints the text and
    // returns 0, which is kept even after diff; "diff A" without B gives a non-zero status and so
    // becomes 2.
    const int status = app.exit(error);
    // diff's errors, its command line's included, exit 2, as diff and cmp do.
    return status != 0 && diff->parsed() ? kDiffTrouble : status;
  }

  try {
    // Set before the dispatch, since the commands handle captions in code page 932, and inside the
    // try, so that an Error from here is reported like any other.
    SetTextDecoder(CodePage932Decoder());
    // A subcommand converts to true when it was given on the command line, so at most one of these
    // branches runs.
    if (*newCommand) {
      tool::SaveBuiltInSet(out);
    } else if (*info) {
      // The report is complete before the first byte is printed, so a file that cannot be read
      // leaves standard output empty.
      std::cout << tool::FormatReport(tool::InspectFile(file), json);
    } else if (*roundtrip) {
      tool::Roundtrip(in, out);
    } else if (*replace) {
      // Mode and matte are both checked before ReplaceSlot runs, so a wrong value ends with status
      // 1 before the set file is opened.
      const auto choice = tool::ParseTransparencyChoice(mode);
      if (!choice) {
        std::cerr << "--mode must be top-left, bottom-left, top-right, bottom-right, none or X,Y\n";
        return 1;
      }
      const auto matteColour = tool::ParseMatte(matte);
      if (!matteColour) {
        std::cerr << "--matte must be a colour written #RRGGBB\n";
        return 1;
      }
      // Called only for pictures that are not bitmap files, so replacing a slot from a BMP does
      // not need the picture module.
      const OtherPictureReader otherFormats = [](const ByteSource& source,
                                                 std::string_view fileName) {
        return tool::PictureModule().readPicture(source, fileName);
      };
      tool::ReplaceSlot(file, slot, picture, *choice, out, *matteColour, otherFormats);
    } else if (*exportCommand && each) {
      // This test has to stand before the plain export, whose condition is true with --each as
      // well. The --columns value is not used here.
      tool::ExportEach(file, png);
    } else if (*exportCommand) {
      tool::ExportSheet(file, png, columns);
    } else if (*importDir) {
      const tool::DirectoryImport result = tool::ImportDirectory(directory, file, out);
      for (const std::string& name : result.skipped) {
        // File names may contain control characters, so they are escaped before they reach the
        // terminal.
        std::cout << "skipped: " << tool::TerminalText(name) << "\n";
      }
      // Skipped files are listed but do not change the exit status, which is 0 whenever the import
      // itself succeeds.
      std::cout << "replaced " << result.replaced.size() << " slots\n";
    } else if (*importSheet) {
      tool::ImportSheet(png, out, sheetColumns, count, onto);
    } else if (*reskin) {
      return RunReskin(file, out, themeName, slotList, symbolicColour, allowScaled);
    } else if (*themesCommand) {
      std::cout << tool::DescribeThemes(themes::IconThemes(themes::IconSearchPath()));
    } else if (*diff) {
      // The status of diff is returned directly, because falling through to the end would report 0
      // for sets that differ.
      return RunDiff(file, other, sheet);
    }
  } catch (const Error& error) {
    // A message can quote a file name, so it is escaped as a whole. The out-of-memory text below
    // is a fixed message and is printed without that step.
    std::cerr << tool::TerminalText(messages::ErrorBoxText(error.Message())) << "\n";
    // For diff, 1 already means that the sets differ, so an error needs the separate status 2; the
    // other commands use 1.
    return *diff ? kDiffTrouble : 1;
  } catch (const std::bad_alloc&) {
    std::cerr << messages::ErrorBoxText(messages::kOutOfMemory) << "\n";
    return *diff ? kDiffTrouble : 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before Run so that it is in effect for every file a command writes.
  tavmiro::IgnoreFileSizeSignal();
  return Run(argc, argv);
}
