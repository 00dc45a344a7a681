#include "desktop/ErrorBox.h"

#include <QMessageBox>
#include <QString>
#include <exception>
#include <new>

#include "base/Errors.h"
#include "base/Messages.h"
#include "desktop/DesktopSetup.h"
#include "desktop/WindowTexts.h"
#include "pictures/QtText.h"

namespace tavmiro {
void ShowErrorBox(QWidget* parent, std::string_view message) {
  InstallQtTranslations();
  // Before the window is shown (an error at start-up) the box is centred on the screen, not on
  // the hidden window's corner.
  if (parent != nullptr && !parent->isVisible()) parent = nullptr;
  QMessageBox box(QMessageBox::Critical, FromUtf8(texts::kApplicationTitle),
                  FromUtf8(messages::ErrorBoxText(message)), QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

bool RunHandler(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const Error& error) {
    ShowErrorBox(parent, error.Message());
  } catch (const std::bad_alloc&) {
    // What the handler had allocated is freed by now: there is memory for the box.
    ShowErrorBox(parent, messages::kOutOfMemory);
  } catch (const std::exception& error) {
    // Not one of ours (a library failure): still a box, never a crash.
    ShowErrorBox(parent, error.what());
  }
  return false;
}

}  // namespace tavmiro
