#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/Application.h"

// The window tests set the application up exactly as the program does.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  tavmiro::SetUpApplication();
  return RUN_ALL_TESTS();
}
