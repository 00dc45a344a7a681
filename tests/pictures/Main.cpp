/*
 * Passes the command line to the shared widget test runner and returns its result.
 */
#include "tests/desktop/TestMain.h"

int main(int argc, char** argv) {
  return tavmiro::test::RunWidgetTests(argc, argv);
}
