// Desktop integration: "cmake --install" puts the program, its menu entry, its AppStream file and
// its icons in the usual places, and Debian's validators accept the entry and the AppStream file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// cleanPath resolves the ".." parts in the text of the path, giving the directory three levels
// above the test data.
const QString kSourceDir = QDir::cleanPath(QStringLiteral(TAVMIRO_TEST_DATA "/../../.."));

// Runs a program to its end: the exit code, or -1 when it could not run; output in *output.
int RunProgram(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  // Validators may complain on either channel; merged, both reach the failure message in the order
  // written.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // Also false when the program could not be started. *output is then left as it was.
  if (!process.waitForFinished(120000)) return -1;
  *output = QString::fromUtf8(process.readAll());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Searches the PATH and gives an empty string when the tool is absent, which the callers take as a
// reason to leave its checks out.
QString Tool(const char* name) {
  return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

TEST(Packaging, TheDesktopEntryIsValid) {
  const QString validator = Tool("desktop-file-validate");
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  QString output;
  EXPECT_EQ(RunProgram(validator, {kSourceDir + QStringLiteral("/app/org.tavmiro.Tavmiro.desktop")},
                       &output),
            0)
      << output.toStdString();
  // The validator can print warnings and hints and still exit with 0, so its output has to be
  // empty as well.
  EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
}

TEST(Packaging, TheAppStreamFileIsValid) {
  const QString validator = Tool("appstreamcli");
  if (validator.isEmpty()) GTEST_SKIP() << "appstreamcli is not installed";
  QString output;
  // --no-net keeps appstreamcli from looking up the addresses in the file, so the result does not
  // depend on a connection.
  EXPECT_EQ(RunProgram(validator,
                       {QStringLiteral("validate"), QStringLiteral("--no-net"),
                        kSourceDir + QStringLiteral("/app/org.tavmiro.Tavmiro.metainfo.xml")},
                       &output),
            0)
      << output.toStdString();
}

TEST(Packaging, InstallPutsProgramEntryAppStreamFileAndIconsInTheUsualPlaces) {
  QTemporaryDir prefix;
  QString output;
  // Installs from the build directory into a temporary prefix, which leaves the system untouched.
  // The program must have been built before. Everything below looks at the installed files, so a
  // failure ends the test here.
  ASSERT_EQ(RunProgram(QStringLiteral("cmake"),
                       {QStringLiteral("--install"), QStringLiteral(TAVMIRO_BINARY_DIR),
                        QStringLiteral("--prefix"), prefix.path()},
                       &output),
            0)
      << output.toStdString();
  const QDir root(prefix.path());
  const QFileInfo program(root.filePath(QStringLiteral("bin/tavmiro")));
  EXPECT_TRUE(program.isFile() && program.isExecutable());
  EXPECT_TRUE(QFileInfo::exists(
      root.filePath(QStringLiteral("share/applications/org.tavmiro.Tavmiro.desktop"))));
  EXPECT_TRUE(QFileInfo::exists(
      root.filePath(QStringLiteral("share/metainfo/org.tavmiro.Tavmiro.metainfo.xml"))));
  // The icon set file type, by name and (less surely) by content.
  const QString mime = root.filePath(QStringLiteral("share/mime"));
  ASSERT_TRUE(QFileInfo::exists(mime + QStringLiteral("/packages/org.tavmiro.Tavmiro.xml")));
  const QString updater = Tool("update-mime-database");
  if (!updater.isEmpty()) {
    // Compiles the package file into the database files globs2 and magic under the same directory,
    // which are read next.
    EXPECT_EQ(RunProgram(updater, {QStringLiteral("-V"), mime}, &output), 0)
        << output.toStdString();
    // Matches both "Error" and "error", since a complaint need not change the exit code.
    EXPECT_FALSE(output.contains(QStringLiteral("rror"))) << output.toStdString();
    QFile globs(mime + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    // A globs2 line holds weight, type and pattern; 50 is the default weight.
    EXPECT_TRUE(globs.readAll().contains("50:application/x-quenlar-iconset:*.cmp"));
    QFile magic(mime + QStringLiteral("/magic"));
    ASSERT_TRUE(magic.open(QIODevice::ReadOnly));
    const QByteArray rules = magic.readAll();
    // A magic section starts with its priority. At 40 the match by content ranks below the name
    // pattern's 50.
    EXPECT_TRUE(rules.contains("[40:application/x-quenlar-iconset]")) << rules.toStdString();
    EXPECT_TRUE(rules.contains("TPF0"));
  }
  for (const char* size : {"16x16", "32x32", "48x48"}) {
    EXPECT_TRUE(QFileInfo::exists(root.filePath(
        QStringLiteral("share/icons/hicolor/%1/apps/tavmiro.png").arg(QLatin1String(size)))))
        << size;
  }
}

}  // namespace
