#pragma once
// The main window as the window tests start it: Qt's own dialogs, and a temporary folder of the
// test's own that holds the definition file (none unless the test writes one) and every file the
// test makes.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/TTavmiro.h"

namespace tavmiro::test {

class WindowFixture : public ::testing::Test {
 protected:
  // A file of the test's folder.
  std::string Path(const char* name) const {
    return directory_.filePath(QString::fromUtf8(name)).toStdString();
  }
  std::string DefinitionPath() const { return Path("Quenlar.def"); }
  // The window shown, as `tavmiro [FILE]` starts it; recovery files in recoveryFolder (empty:
  // the window's own choice, the state folder the test run has set).
  std::unique_ptr<TTavmiro> Open(const std::string& fileToOpen = {},
                                 const std::string& recoveryFolder = {}) {
    auto window = std::make_unique<TTavmiro>(
        TTavmiro::Options{DefinitionPath(), false, fileToOpen, recoveryFolder});
    window->show();
    return window;
  }

  QTemporaryDir directory_;
};

}  // namespace tavmiro::test
