#pragma once
// What the window installs in the core at start: the code page 932 decoder for display, the
// desktop's colours as the system colours, and the UI font's substitute; and Qt's own texts in
// Japanese for its dialogs.

#include <QFont>
#include <string_view>

class QPalette;
class QTranslator;

namespace tavmiro {

// The application's style: the platform's (or the one named with -style), except that a tool
// bar's overflow button (shown when the window is narrowed) gets chevrons drawn in memory: Qt
// would read its picture from a PNG file through the image reader, which loads every image format
// plugin at start-up. Call before the first widget is built.
void InstallStyle();

// Captions and messages are decoded from code page 932 by the C library's converter
// (CodePage932Decoder); the built-in captions are taken in their UTF-8 form without it.
void InstallTextDecoder();

// System colours 0 ... 24 from the palette (highlight, highlight text, button face, window
// text...).
void InstallSystemColours(const QPalette& palette);

// Maps "ＭＳ Ｐゴシック" to the metric-compatible Japanese gothic font and returns the UI font
// (12-pixel character height).
QFont UiFont();

// True when the user's language for messages is Japanese or nothing in particular, read as
// gettext reads it: the locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty; "C", "POSIX" (with or without a codeset such as ".UTF-8") and no setting at all count as
// unset and mean Japanese, whatever LANGUAGE says. Otherwise LANGUAGE, when set, comes first: the
// first entry of its list (separated by ":") in a language Qt has texts for decides, Japanese
// ("ja") or Qt's own English ("en"; "C" and "POSIX" count as unset); entries in other languages
// are passed over, and a list of nothing else leaves Qt's texts as they are. Without LANGUAGE the
// locale's language decides. An unset variable is passed as an empty string.
bool WantsJapaneseQtTexts(std::string_view language, std::string_view lcAll,
                          std::string_view lcMessages, std::string_view lang);

// Qt's own texts (file and colour dialogs, standard buttons) in Japanese: for a Japanese or unset
// language, loads qtbase_ja.qm from Qt's translations folder and installs it in the application,
// with the few texts of Qt's file dialog that it lacks ("Folder", "Drive", "Unknown") from a
// catalogue of our own. The program's own texts are not translated and stay as they are. Returns
// the installed translator (a child of the application; the same one on later calls), or nullptr
// when the language is another or the file is missing. Needs the application object.
QTranslator* InstallQtTranslations();

}  // namespace tavmiro
