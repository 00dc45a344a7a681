// Tavmiro: the editor of Quenlar's icon set. `tavmiro [FILE.cmp]` opens the window, with the icon
// set file opened as Open opens it; --help and --version answer without a window. Qt's own
// options (-platform, -style, ...) are Qt's.

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "app/Application.h"
#include "app/TTavmiro.h"
#include "pictures/QtMessageFilter.h"
#include "storage/File.h"

namespace {

constexpr const char* kUsage =
    "Usage: tavmiro [options] [FILE.cmp]\n"
    "The editor of Quenlar's icon set; opens FILE.cmp when it is given.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help.\n"
    "  -v, --version  Displays version information.\n";

// --help and --version are answered before the application object exists, so they work without
// a display.
int AnswerWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::printf("tavmiro %s\n", TAVMIRO_VERSION);
      return 0;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  tavmiro::IgnoreFileSizeSignal();
  if (const int answered = AnswerWithoutWindow(argc, argv); answered >= 0) return answered;
  tavmiro::InstallQtMessageFilter();
  // The application object takes Qt's own options out of argv; what is left is ours.
  QApplication application(argc, argv);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.addPositionalArgument(QStringLiteral("FILE.cmp"), QStringLiteral("icon set file"));
  if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
    const QString problem =
        parser.errorText().isEmpty() ? QStringLiteral("Too many files.") : parser.errorText();
    std::fprintf(stderr, "tavmiro: %s\n%s", problem.toLocal8Bit().constData(), kUsage);
    return 2;
  }

  tavmiro::SetUpApplication();
  tavmiro::TTavmiro::Options options;
  if (!parser.positionalArguments().isEmpty()) {
    options.fileToOpen = QFile::encodeName(parser.positionalArguments().constFirst()).toStdString();
  }
  tavmiro::TTavmiro Tavmiro(options);
  Tavmiro.show();
  return QApplication::exec();
}
