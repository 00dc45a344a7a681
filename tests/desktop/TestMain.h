#pragma once
// The main of the widget test programs: the offscreen platform unless a display is asked for,
// one application object, and the program's own set-up of fonts, decoder and colours.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <cstdlib>

#include "desktop/DesktopSetup.h"

namespace tavmiro::test {

inline int RunWidgetTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setFont(UiFont());
  InstallTextDecoder();
  InstallSystemColours(QApplication::palette());
  return RUN_ALL_TESTS();
}

}  // namespace tavmiro::test
