#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Application.h"

// The window tests set the application up exactly as the program does. Every window keeps its
// recovery files in a state folder of this run's own, never in the user's, and never in another
// run's (whose live pairs it would see).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string state = (std::filesystem::temp_directory_path() / "tavmiro-window-state-XXXXXX");
  if (::mkdtemp(state.data()) == nullptr) return 1;
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  int result = 0;
  {
    QApplication application(argc, argv);
    tavmiro::SetUpApplication();
    result = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(state);
  return result;
}
