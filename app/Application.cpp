#include "app/Application.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <cstdint>
#include <span>

#include "desktop/DesktopSetup.h"
#include "resources/Resources.h"

namespace tavmiro {

void SetUpApplication() {
  QApplication::setApplicationName(QStringLiteral("tavmiro"));
  QApplication::setDesktopFileName(QStringLiteral("org.tavmiro.Tavmiro"));
  QApplication::setFont(UiFont());
  InstallTextDecoder();
  InstallSystemColours(QApplication::palette());

  QIcon icon;
  for (int size : {16, 32, 48}) {
    const std::span<const std::uint8_t> png = resources::AppIconPng(size);
    QPixmap picture;
    if (!png.empty() && picture.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) {
      icon.addPixmap(picture);
    }
  }
  QApplication::setWindowIcon(icon);
}

}  // namespace tavmiro
