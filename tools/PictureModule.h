#pragma once
// The picture module: the readers of picture formats other than bitmap files (Qt Gui, libpng,
// libjpeg-turbo, Qt SVG) in a shared library that tavmiro-tool opens only when such a picture
// arrives, so that its byte commands start without Qt. Installed as
// lib/tavmiro/libtavmiro-pictures.so beside the installation's bin/; in the build tree it sits
// next to the tool.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

namespace tavmiro::tool {

// A picture read whole, with the text entries of a PNG that carries ours (Tavmiro-ImageCount ...).
struct WholePicture {
  Picture picture;  // with alpha
  std::vector<std::pair<std::string, std::string>> texts;
};

// What the module offers. Each reader answers nothing when no allowed reader takes the bytes, and
// may raise the program's errors (EImageTooLarge ...).
struct PictureModuleReaders {
  // As the editor's import reads a picture (ReadPictureWithQt).
  std::optional<Picture> (*readPicture)(const ByteSource& source, std::string_view fileName);
  // As a theme's icon is read (ReadIconPictureWithQt).
  std::optional<Picture> (*readIconPicture)(const ByteSource& source, std::string_view fileName);
  // Every pixel of the picture, for sprite sheets and numbered PNGs.
  std::optional<WholePicture> (*readWholePicture)(const ByteSource& source,
                                                  std::string_view fileName);
};

// The function the module exports, by this name, returning its readers.
inline constexpr const char* kPictureModuleEntry = "tavmiro_picture_module_readers";
inline constexpr const char* kPictureModuleFile = "libtavmiro-pictures.so";

// The module's readers, opened at the first call: from ../lib/tavmiro beside the tool's folder,
// else from the tool's own folder. Raises Error "the picture module ... is missing ..." naming
// both places when neither holds it (or it cannot be opened).
const PictureModuleReaders& PictureModule();

// Readers to use instead of opening the module (tests that link the readers themselves).
void UsePictureModule(const PictureModuleReaders& readers);

}  // namespace tavmiro::tool

// The module's entry (kPictureModuleEntry).
extern "C" const tavmiro::tool::PictureModuleReaders* tavmiro_picture_module_readers();
