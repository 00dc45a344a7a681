// Tavmiro: the editor of Quenlar's icon set. The program reads no command-line arguments; the
// application object gets the program name only, so not even Qt's own options are taken.

#include <QApplication>

#include "app/Application.h"
#include "app/TTavmiro.h"

int main(int, char** argv) {
  int applicationArgc = 1;
  char* applicationArgv[] = {argv[0], nullptr};
  QApplication application(applicationArgc, applicationArgv);
  tavmiro::SetUpApplication();
  tavmiro::TTavmiro Tavmiro;
  Tavmiro.show();
  return QApplication::exec();
}
