#include "desktop/DesktopSetup.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Text.h"
#include "pictures/QtText.h"
#include "resources/Resources.h"

namespace tavmiro {
namespace {

// ---- Which locales get Qt's texts in Japanese

struct LocaleCase {
  const char* name;
  const char* language;  // LANGUAGE
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  bool japanese;
};
void PrintTo(const LocaleCase& row, std::ostream* out) {
  *out << row.name;
}

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, JapaneseOrUnsetLocalesGetJapaneseQtTexts) {
  const LocaleCase& row = GetParam();
  EXPECT_EQ(WantsJapaneseQtTexts(row.language, row.lcAll, row.lcMessages, row.lang), row.japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LocaleTest,
    ::testing::Values(
        LocaleCase{"NothingSet", "", "", "", "", true},
        LocaleCase{"LangJapanese", "", "", "", "ja_JP.UTF-8", true},
        LocaleCase{"LangJapaneseWithoutCountry", "", "", "", "ja", true},
        LocaleCase{"LangJapaneseEucWithModifier", "", "", "", "ja_JP.eucJP@cjknarrow", true},
        LocaleCase{"LangC", "", "", "", "C", true},
        LocaleCase{"LangCUtf8", "", "", "", "C.UTF-8", true},
        LocaleCase{"LangPosix", "", "", "", "POSIX", true},
        LocaleCase{"LangEnglish", "", "", "", "en_US.UTF-8", false},
        LocaleCase{"LangGerman", "", "", "", "de_DE", false},
        LocaleCase{"LangJavanese", "", "", "", "jv_ID", false},
        LocaleCase{"MessagesOverLang", "", "", "en_GB.UTF-8", "ja_JP.UTF-8", false},
        LocaleCase{"MessagesJapaneseOverLang", "", "", "ja_JP.UTF-8", "fr_FR", true},
        LocaleCase{"MessagesCOverLang", "", "", "C", "fr_FR", true},
        LocaleCase{"AllOverMessages", "", "ja_JP.UTF-8", "en_US.UTF-8", "en_US", true},
        LocaleCase{"AllEnglishOverJapanese", "", "en_US.UTF-8", "ja_JP", "ja_JP", false},
        LocaleCase{"AllPosixOverEnglish", "", "POSIX", "en_US", "en_US", true},
        // LANGUAGE first, as gettext reads it
        LocaleCase{"LanguageJapaneseOverEnglishLang", "ja", "", "", "en_US.UTF-8", true},
        LocaleCase{"LanguageEnglishOverJapaneseLang", "en_US", "", "", "ja_JP.UTF-8", false},
        LocaleCase{"LanguageOverAll", "ja_JP", "de_DE.UTF-8", "", "", true},
        LocaleCase{"LanguageListPassesOverLanguagesWithoutTexts", "fr:de_DE:ja", "", "", "en_US",
                   true},
        LocaleCase{"LanguageListEnglishBeforeJapanese", "en:ja", "", "", "ja_JP", false},
        LocaleCase{"LanguageListWithEmptyEntries", "::ja:", "", "", "en_US", true},
        LocaleCase{"LanguageListOfOtherLanguagesOnly", "fr:de", "", "", "ja_JP", false},
        LocaleCase{"LanguageListCountsCAsUnset", "C:en", "", "", "en_US", true},
        LocaleCase{"LanguageNotReadForTheCLocale", "en_US", "", "", "C.UTF-8", true},
        LocaleCase{"LanguageNotReadWhenNothingElseIsSet", "de", "", "", "", true},
        LocaleCase{"EmptyLanguageLeavesTheLocale", "", "", "", "de_DE", false}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// ---- Loading Qt's Japanese texts

// Sets an environment variable for the length of a test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr)
      unsetenv(name);
    else
      setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

QString CancelButtonText() {
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  return buttons.button(QDialogButtonBox::Cancel)->text();
}

TEST(QtTranslations, AJapaneseOrUnsetLocaleGetsQtsOwnButtonsInJapanese) {
  ScopedEnvironment all("LC_ALL", nullptr);
  ScopedEnvironment messages("LC_MESSAGES", nullptr);
  const QString untranslatedCancel = CancelButtonText();
  {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(InstallQtTranslations(), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    EXPECT_EQ(CancelButtonText(), untranslatedCancel);
  }

  ScopedEnvironment lang("LANG", nullptr);
  QTranslator* translator = InstallQtTranslations();
  ASSERT_NE(translator, nullptr) << "qtbase_ja.qm is missing: scripts/setup installs it";
  EXPECT_EQ(InstallQtTranslations(), translator);  // once per application
  const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
  const QString cancel = CancelButtonText();
  // Taken out again (and deleted, so that the next call installs a new one).
  QCoreApplication::removeTranslator(translator);
  delete translator;

  EXPECT_EQ(yes, QStringLiteral("はい(&Y)"));
  EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
  EXPECT_EQ(CancelButtonText(), untranslatedCancel);
}

// The texts Qt's Japanese catalogue lacks come from ours: the file dialog's type column reads
// "フォルダ" for a folder. Another language leaves them in English.
TEST(QtTranslations, TheFileDialogNamesAFolderInJapanese) {
  ScopedEnvironment language("LANGUAGE", nullptr);
  ScopedEnvironment all("LC_ALL", nullptr);
  ScopedEnvironment messages("LC_MESSAGES", nullptr);
  QTemporaryDir directory;
  ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("icons")));
  const QString folder = directory.filePath(QStringLiteral("icons"));
  const auto typeInTheDialog = [&] {
    QFileDialog dialog(nullptr, QString(), directory.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(files, nullptr);
    if (files == nullptr) return QString();
    constexpr int kTypeColumn = 2;
    EXPECT_TRUE(QTest::qWaitFor([&] { return files->index(folder).isValid(); }, 5000));
    return files->index(folder).siblingAtColumn(kTypeColumn).data().toString();
  };
  {
    ScopedEnvironment lang("LANG", "en_US.UTF-8");
    ASSERT_EQ(InstallQtTranslations(), nullptr);
    EXPECT_EQ(typeInTheDialog(), QStringLiteral("Folder"));
  }
  ScopedEnvironment lang("LANG", nullptr);
  QTranslator* translator = InstallQtTranslations();
  ASSERT_NE(translator, nullptr);
  const QString type = typeInTheDialog();
  const QString drive = QAbstractFileIconProvider().type(QFileInfo(QStringLiteral("/")));
  // Qt's own entries stay Qt's.
  const QString back = QCoreApplication::translate("QFileDialog", "Back");
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(type, QStringLiteral("フォルダ"));
  EXPECT_EQ(drive, QStringLiteral("ドライブ"));
  EXPECT_EQ(back, QStringLiteral("戻る"));
}

// ---- The style

// Qt's own style stays (by name, so also one chosen with -style); only a tool bar's overflow
// button, shown when the window is narrowed, gets a picture drawn in place of the style's file.
TEST(Style, QtsStyleWithADrawnToolBarOverflowPicture) {
  const QString name = QApplication::style()->name();
  InstallStyle();
  const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->baseStyle()->name(), name);
  QToolBar toolBar;
  const auto* overflow = toolBar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_NE(overflow, nullptr);
  EXPECT_FALSE(overflow->icon().isNull());
  EXPECT_EQ(overflow->icon().availableSizes(), QList<QSize>{QSize(8, 8)});
  EXPECT_FALSE(
      QApplication::style()->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).isNull());
  EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_ArrowUp).isNull());
}

// ---- The decoder

// The built-in captions' UTF-8 forms are what the converter makes of their bytes, so the list
// shows the same text whether a caption comes from the built-in table or from a file; any other
// text goes through the converter.
TEST(TextDecoder, BuiltInCaptionsAndOtherTextDecodeAsTheConverterDecodesThem) {
  const std::vector<std::string>& bytes = resources::DefaultCaptions();
  const std::vector<std::string>& utf8 = resources::DefaultCaptionsUtf8();
  ASSERT_EQ(bytes.size(), 87u);
  ASSERT_EQ(utf8.size(), bytes.size());
  const TextDecoder converter = CodePage932Decoder();
  InstallTextDecoder();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_EQ(converter(bytes[i]), utf8[i]) << "caption " << i;
    EXPECT_EQ(DecodeForDisplay(bytes[i]), utf8[i]) << "caption " << i;
  }
  // A caption changed by one character, a 0x5C trail byte, half a character and plain ASCII.
  for (const std::string& other : {std::string("\x90V\x8BK\x8D\xEC"), std::string("\x83\x5C"),
                                   std::string("\x83"), std::string("Quenlar\\x")}) {
    EXPECT_EQ(DecodeForDisplay(other), converter(other));
  }
  EXPECT_EQ(DecodeForDisplay("\x90V\x8BK\x8D\xEC"), "新規作");
  EXPECT_EQ(DecodeForDisplay("\x83\x5C"), "ソ");
}

}  // namespace
}  // namespace tavmiro
