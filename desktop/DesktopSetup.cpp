#include "desktop/DesktopSetup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Text.h"
#include "desktop/WindowTexts.h"
#include "graphics/Colour.h"
#include "pictures/ImageConversion.h"
#include "pictures/QtText.h"
#include "resources/Resources.h"

namespace tavmiro {
namespace {

// Two chevrons pointing right (or down), drawn rather than read: the style's own picture is a
// file whose format Qt detects by asking every image format plugin, which would load them all
// at start-up for a button that shows only when the window is narrowed.
QIcon OverflowChevrons(bool vertical, const QColor& colour) {
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(colour);
  for (const int start : {0, 4}) {
    for (int step = 0; step < 4; ++step) {
      const int along = start + step;
      const int across0 = step;
      const int across1 = 7 - step;
      if (vertical) {
        painter.drawPoint(across0, along);
        painter.drawPoint(across1, along);
      } else {
        painter.drawPoint(along, across0);
        painter.drawPoint(along, across1);
      }
    }
  }
  return QIcon(pixmap);
}

class StyleWithDrawnOverflowPicture : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
      const QPalette palette = widget != nullptr ? widget->palette() : QApplication::palette();
      return OverflowChevrons(icon == SP_ToolBarVerticalExtensionButton,
                              palette.color(QPalette::ButtonText));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
  }
};

}  // namespace

void InstallStyle() {
  // A new instance of the style Qt chose: setStyle deletes the one it had.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (base == nullptr) return;
  QApplication::setStyle(new StyleWithDrawnOverflowPicture(base));
}

void InstallTextDecoder() {
  // The built-in captions are known decoded: the converter is opened only for other text (from a
  // definition file or an icon set file), not to show the list at start.
  auto known = std::make_shared<std::unordered_map<std::string, std::string>>();
  const std::vector<std::string>& bytes = resources::DefaultCaptions();
  const std::vector<std::string>& utf8 = resources::DefaultCaptionsUtf8();
  for (std::size_t i = 0; i < bytes.size() && i < utf8.size(); ++i)
    known->emplace(bytes[i], utf8[i]);
  SetTextDecoder([known, decode = CodePage932Decoder()](std::string_view text) {
    if (const auto found = known->find(std::string(text)); found != known->end()) {
      return found->second;
    }
    return decode(text);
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

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// The language part of a locale name: "ja" of "ja_JP.UTF-8", "ja_JP@modifier" or "ja".
std::string_view LanguageOf(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsUnsetLanguage(std::string_view language) {
  return language.empty() || language == "C" || language == "POSIX";
}

// The answer of the first entry of a LANGUAGE list that names a language Qt has texts for.
std::optional<bool> JapaneseByLanguageList(std::string_view list) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view language = LanguageOf(list.substr(0, colon));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (language.empty()) continue;  // "::" or a trailing ":"
    if (language == "ja" || IsUnsetLanguage(language)) return true;
    if (language == "en") return false;
  }
  return std::nullopt;
}

// Texts of Qt's file dialog that Debian's qtbase_ja.qm has no entry for: the type of a folder, of
// a drive and of anything else that is not a file, in the file list's type column.
struct MissingQtText {
  const char* context;
  const char* source;
  const char* disambiguation;
  std::string_view japanese;
};
constexpr MissingQtText kMissingQtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "All other platforms", texts::kQtFolder},
    {"QAbstractFileIconProvider", "Drive", nullptr, texts::kQtDrive},
    {"QAbstractFileIconProvider", "Unknown", "All other platforms", texts::kQtUnknown},
};

bool SameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr)
    return (a == nullptr || *a == '\0') == (b == nullptr || *b == '\0');
  return std::string_view(a) == b;
}

// Qt's Japanese catalogue, with our own entries where it has none.
class JapaneseQtTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty()) return text;
    for (const MissingQtText& missing : kMissingQtTexts) {
      if (SameText(missing.context, context) && SameText(missing.source, sourceText) &&
          SameText(missing.disambiguation, disambiguation))
        return FromUtf8(missing.japanese);
    }
    return {};
  }
};

}  // namespace

bool WantsJapaneseQtTexts(std::string_view language, std::string_view lcAll,
                          std::string_view lcMessages, std::string_view lang) {
  std::string_view locale;
  for (const std::string_view setting : {lcAll, lcMessages, lang}) {
    if (!setting.empty()) {
      locale = setting;
      break;
    }
  }
  const std::string_view localeLanguage = LanguageOf(locale);
  // As gettext does, the C locale reads no LANGUAGE.
  if (IsUnsetLanguage(localeLanguage)) return true;
  if (!language.empty()) return JapaneseByLanguageList(language).value_or(false);
  return localeLanguage == "ja";
}

QTranslator* InstallQtTranslations() {
  static QPointer<QTranslator> installed;
  if (installed) return installed;
  auto* application = QCoreApplication::instance();
  if (application == nullptr ||
      !WantsJapaneseQtTexts(Environment("LANGUAGE"), Environment("LC_ALL"),
                            Environment("LC_MESSAGES"), Environment("LANG")))
    return nullptr;
  auto translator = std::make_unique<JapaneseQtTranslator>(application);
  if (!translator->load(QStringLiteral("qtbase_ja"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return nullptr;
  installed = translator.release();
  return installed;
}

}  // namespace tavmiro
