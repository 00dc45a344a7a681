#include "desktop/DesktopSetup.h"

#include <QPalette>
#include <QStringDecoder>
#include <memory>

#include "base/Text.h"
#include "desktop/ImageConversion.h"
#include "desktop/WindowTexts.h"
#include "graphics/Colour.h"

namespace tavmiro {

void InstallTextDecoder() {
  // One decoder, reused; the bytes are code page 932 (not glibc's SHIFT_JIS table).
  auto decoder = std::make_shared<QStringDecoder>("windows-31j");
  SetTextDecoder([decoder](std::string_view bytes) {
    const QString text =
        decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    decoder->resetState();
    return text.toStdString();
  });
}

void InstallSystemColours(const QPalette& palette) {
  struct Mapping {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  };
  static constexpr Mapping kMappings[] = {
      {0, QPalette::Active, QPalette::Button},            // scroll bar
      {2, QPalette::Active, QPalette::Highlight},         // active caption
      {3, QPalette::Inactive, QPalette::Window},          // inactive caption
      {4, QPalette::Active, QPalette::Window},            // menu
      {5, QPalette::Active, QPalette::Base},              // window
      {6, QPalette::Active, QPalette::Shadow},            // window frame
      {7, QPalette::Active, QPalette::WindowText},        // menu text
      {8, QPalette::Active, QPalette::Text},              // window text
      {9, QPalette::Active, QPalette::HighlightedText},   // caption text
      {10, QPalette::Active, QPalette::Mid},              // active border
      {11, QPalette::Inactive, QPalette::Mid},            // inactive border
      {12, QPalette::Active, QPalette::Dark},             // application workspace
      {13, QPalette::Active, QPalette::Highlight},        // highlight
      {14, QPalette::Active, QPalette::HighlightedText},  // highlight text
      {15, QPalette::Active, QPalette::Button},           // button face
      {16, QPalette::Active, QPalette::Dark},             // button shadow
      {17, QPalette::Disabled, QPalette::Text},           // grey text
      {18, QPalette::Active, QPalette::ButtonText},       // button text
      {19, QPalette::Inactive, QPalette::WindowText},     // inactive caption text
      {20, QPalette::Active, QPalette::Light},            // button highlight
      {21, QPalette::Active, QPalette::Shadow},           // 3-D dark shadow
      {22, QPalette::Active, QPalette::Midlight},         // 3-D light
      {23, QPalette::Active, QPalette::ToolTipText},      // info text
      {24, QPalette::Active, QPalette::ToolTipBase},      // info background
  };
  for (const Mapping& mapping : kMappings) {
    SetSystemColour(mapping.index, FromQColor(palette.color(mapping.group, mapping.role)));
  }
}

QFont UiFont() {
  const QString family = QString::fromUtf8(texts::kUiFontFamily.data(),
                                           static_cast<qsizetype>(texts::kUiFontFamily.size()));
  const QString substitute = QString::fromUtf8(
      texts::kUiFontSubstitute.data(), static_cast<qsizetype>(texts::kUiFontSubstitute.size()));
  if (!QFont::substitutes(family).contains(substitute))
    QFont::insertSubstitution(family, substitute);
  QFont font(family);
  font.setPixelSize(texts::kUiFontPixelSize);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

}  // namespace tavmiro
