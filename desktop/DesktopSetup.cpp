#include "desktop/DesktopSetup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QPointer>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "base/Text.h"
#include "desktop/ImageConversion.h"
#include "desktop/QtText.h"
#include "desktop/WindowTexts.h"
#include "graphics/Colour.h"

namespace tavmiro {

void InstallTextDecoder() {
  SetTextDecoder(CodePage932Decoder());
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

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

bool WantsJapaneseQtTexts(std::string_view lcAll, std::string_view lcMessages,
                          std::string_view lang) {
  std::string_view locale;
  for (const std::string_view setting : {lcAll, lcMessages, lang}) {
    if (!setting.empty()) {
      locale = setting;
      break;
    }
  }
  // Only the language part matters: "ja_JP.UTF-8", "ja_JP@modifier", "ja".
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  return language.empty() || language == "C" || language == "POSIX" || language == "ja";
}

QTranslator* InstallQtTranslations() {
  static QPointer<QTranslator> installed;
  if (installed) return installed;
  auto* application = QCoreApplication::instance();
  if (application == nullptr ||
      !WantsJapaneseQtTexts(Environment("LC_ALL"), Environment("LC_MESSAGES"), Environment("LANG")))
    return nullptr;
  auto translator = std::make_unique<QTranslator>(application);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return nullptr;
  installed = translator.release();
  return installed;
}

}  // namespace tavmiro
