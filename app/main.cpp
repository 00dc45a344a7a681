// Tavmiro: the editor of Quenlar's icon set. The command line knows --version and --help; Qt takes
// its own options (-platform, -style, ...) out of it first. Any other argument is not read.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "app/Application.h"
#include "app/TTavmiro.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption helpOption = parser.addHelpOption();
  const QCommandLineOption versionOption = parser.addVersionOption();
  // Unknown options are no error: the window starts as it always has.
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet(versionOption)) {
    std::fputs("tavmiro " TAVMIRO_VERSION "\n", stdout);
    return 0;
  }
  // Qt's own handling of -h, --help and --help-all (which lists Qt's options too); it exits.
  if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
    parser.process(application);
  }

  tavmiro::SetUpApplication();
  tavmiro::TTavmiro Tavmiro;
  Tavmiro.show();
  return QApplication::exec();
}
