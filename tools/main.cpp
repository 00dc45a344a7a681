// tavmiro-tool: the editor's core on the command line, for icon sets kept under version control,
// edited in other programs, or checked by scripts.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "base/Errors.h"
#include "base/Messages.h"
#include "storage/File.h"
#include "tools/ToolCommands.h"
#ifdef TAVMIRO_TOOL_PNG
#include "pictures/PictureReaders.h"
#include "pictures/QtMessageFilter.h"
#include "pictures/QtText.h"
#include "storage/Payload.h"
#include "tools/SpriteSheet.h"
#endif

namespace {

using namespace tavmiro;

// Parses the command line, then runs the one subcommand given. It returns 0 on success, 1 when a
// command throws Error or memory runs out, 2 when --mode or --matte does not parse, and CLI11's
// own code for anything that ends the parsing.
int Run(int argc, char** argv) {
  CLI::App app{"Inspect, convert and edit Quenlar icon set files (.cmp) and definition files."};
  // Exactly one subcommand has to be given. The subcommands rely on this, because their options
  // write into the same local variables.
  app.require_subcommand(1);
  app.set_version_flag("--version", "tavmiro-tool " TAVMIRO_VERSION, "print the version and exit");

  // Shared by the subcommands that write a set. Where it is bound to -o it stays empty unless the
  // option is given, and ReplaceSlot takes an empty path as FILE itself.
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

  // The parser accepts any int here and sets no range, since the number of slots is not known
  // before FILE is read.
  int slot = 0;
  std::string picture;
  // The defaults of mode and matte are text and go through the same parsers as typed values, so a
  // new default must be in a form those parsers accept.
  std::string mode = "bottom-left";
  std::string matte = "#F0F0F0";
  CLI::App* replace = app.add_subcommand(
      "replace", "Import a picture file into one slot, exactly as the editor's import does.");
  replace->add_option("FILE", file, "icon set file")->required();
  replace->add_option("SLOT", slot, "slot index, from 0")->required();
#ifdef TAVMIRO_TOOL_PNG
  replace
      ->add_option("PICTURE", picture,
                   "picture file: BMP, PNG, ICO, CUR, GIF, JPEG, SVG, SVGZ, WebP, TIFF or TGA")
      ->required();
#else
  replace->add_option("PICTURE", picture, "bitmap file (.bmp)")->required();
#endif
  replace->add_option("--mode", mode,
                      "pixel giving the transparent colour of a fully opaque picture: top-left, "
                      "bottom-left (default), top-right, bottom-right, none, or X,Y (a picture "
                      "with transparency brings its own)");
  replace->add_option("--matte", matte,
                      "colour half-transparent pixels are blended over, #RRGGBB (default "
                      "#F0F0F0, the tool-bar button face)");
  replace->add_option("-o,--output", out, "write here instead of replacing FILE");

#ifdef TAVMIRO_TOOL_PNG
  // Cells a row and image counts: what an icon set can hold, so that no size product overflows.
  const auto columnRange = CLI::Range(1, kMaxPayloadImages);
  // Zero images is a valid count, while columnRange starts at 1 because a row needs at least one
  // cell.
  const auto countRange = CLI::Range(0, kMaxPayloadImages);
  int columns = 16;
  // The output of export (a file, or a folder with --each) but the input of import-sheet.
  std::string png;
  bool each = false;
  CLI::App* exportCommand = app.add_subcommand(
      "export", "Write every image as one PNG sprite sheet, or with --each as one PNG each.");
  exportCommand->add_option("FILE", file, "icon set file, or definition file for its captions")
      ->required();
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

  // These stay empty when the option is absent, so ImportSheet can tell "not given" from a number
  // typed by the user. The plain int used by export could not show that difference.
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
  importSheet->add_option("--onto", onto,
                          "replace the images of this icon set file cell by cell, keeping the "
                          "rest of it, instead of building a new set");
#endif

  // The macro returns from Run on help, version and usage errors, so no command has touched a file
  // by then.
  CLI11_PARSE(app, argc, argv);

  try {
#ifdef TAVMIRO_TOOL_PNG
    // Set before any command runs, so that a command which decodes text finds the decoder in
    // place.
    SetTextDecoder(CodePage932Decoder());
#endif
    // A subcommand converts to true when it was named on the command line, so exactly one branch
    // of this chain runs.
    if (*newCommand) {
      tool::SaveBuiltInSet(out);
    } else if (*info) {
      // The report is complete as a string before it is printed, so a file that cannot be read
      // leaves standard output empty, which matters to scripts reading the JSON.
      std::cout << tool::FormatReport(tool::InspectFile(file), json);
    } else if (*roundtrip) {
      tool::Roundtrip(in, out);
    } else if (*replace) {
      // Both texts are checked before ReplaceSlot is called, so a mistyped option ends with 2 and
      // writes nothing.
      const auto choice = tool::ParseTransparencyChoice(mode);
      if (!choice) {
        std::cerr << "--mode must be top-left, bottom-left, top-right, bottom-right, none or X,Y\n";
        return 2;
      }
      const auto matteColour = tool::ParseMatte(matte);
      if (!matteColour) {
        std::cerr << "--matte must be a colour written #RRGGBB\n";
        return 2;
      }
#ifdef TAVMIRO_TOOL_PNG
      // The Qt reader adds the formats other than bitmap files. The build without it leaves the
      // reader argument at its empty default.
      tool::ReplaceSlot(file, slot, picture, *choice, out, *matteColour, ReadPictureWithQt);
#else
      tool::ReplaceSlot(file, slot, picture, *choice, out, *matteColour);
#endif
    }
#ifdef TAVMIRO_TOOL_PNG
    else if (*exportCommand && each) {
      // With --each there are no rows of cells, so the columns value is not passed on.
      tool::ExportEach(file, png);
    } else if (*exportCommand) {
      tool::ExportSheet(file, png, columns);
    } else if (*importDir) {
      const tool::DirectoryImport result = tool::ImportDirectory(directory, file, out);
      for (const std::string& name : result.skipped) {
        // File names may hold control characters, so they are escaped like any other text from
        // outside.
        std::cout << "skipped: " << tool::TerminalText(name) << "\n";
      }
      std::cout << "replaced " << result.replaced.size() << " slots\n";
    } else if (*importSheet) {
      tool::ImportSheet(png, out, sheetColumns, count, onto);
    }
#endif
  } catch (const Error& error) {
    // The message may contain text taken from a path or a file, hence the escaping. The message
    // for exhausted memory below is a fixed text and goes out as it is.
    std::cerr << tool::TerminalText(messages::ErrorBoxText(error.Message())) << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << messages::ErrorBoxText(messages::kOutOfMemory) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The set-up calls apply to the whole process and come before Run, so they are in force when the
  // first file is opened.
  tavmiro::IgnoreFileSizeSignal();
#ifdef TAVMIRO_TOOL_PNG
  tavmiro::InstallQtMessageFilter();
#endif
  return Run(argc, argv);
}
