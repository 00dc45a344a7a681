// The picture module's side: the readers of pictures/ behind the one entry the tool looks up.

#include <QImage>

#include "pictures/PictureReaders.h"
#include "pictures/QtMessageFilter.h"
#include "tools/PictureModule.h"

namespace {

using namespace tavmiro;

std::optional<tavmiro::tool::WholePicture> ReadWholePicture(const ByteSource& source,
                                                            std::string_view fileName) {
  const std::optional<QImage> image = ReadAllowedImage(source, fileName);
  if (!image) return std::nullopt;
  tavmiro::tool::WholePicture whole{PictureFromImageWithAlpha(*image), {}};
  for (const QString& key : image->textKeys()) {
    whole.texts.emplace_back(key.toStdString(), image->text(key).toStdString());
  }
  return whole;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const tavmiro::tool::PictureModuleReaders*
tavmiro_picture_module_readers() {
  // Qt's notes stay off the user's terminal, as everywhere else in the program.
  static const bool filtered = (InstallQtMessageFilter(), true);
  (void)filtered;
  static const tavmiro::tool::PictureModuleReaders readers{ReadPictureWithQt, ReadIconPictureWithQt,
                                                           ReadWholePicture};
  return &readers;
}
