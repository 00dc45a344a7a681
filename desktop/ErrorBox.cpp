#include "desktop/ErrorBox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>
#include <algorithm>
#include <exception>
#include <new>

#include "base/Errors.h"
#include "base/Messages.h"
#include "desktop/DesktopSetup.h"
#include "desktop/WindowTexts.h"
#include "pictures/QtText.h"

namespace tavmiro {
namespace {

// Room a window manager's title bar takes beside the caption: the window's icon and the
// minimise, maximise and close buttons, with their gaps and the caption's padding (openbox's
// default theme takes about 110).
constexpr int kTitleBarRoom = 120;

// The width of the caption in bold, in the desktop's font for window titles or in the box's own,
// whichever is wider: a window manager draws it in a font of its own, which Qt cannot ask for.
int BoldCaptionWidth(const QMessageBox& box) {
  int width = 0;
  for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), box.font()}) {
    font.setBold(true);
    width = std::max(width, QFontMetrics(font).horizontalAdvance(box.windowTitle()));
  }
  return width;
}

// Qt sizes a message box for its caption in the window's font and a small allowance; a window
// manager draws the caption in bold, with its buttons beside it, and cuts what does not fit. The
// box is made wide enough for the whole application title by an invisible spacer across its
// layout.
void KeepTheCaptionWhole(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const int width = BoldCaptionWidth(box) + kTitleBarRoom;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(),
                0, 1, grid->columnCount());
}

}  // namespace

void ShowErrorBox(QWidget* parent, std::string_view message) {
  InstallQtTranslations();
  // Before the window is shown (an error at start-up) the box is centred on the screen, not on
  // the hidden window's corner.
  if (parent != nullptr && !parent->isVisible()) parent = nullptr;
  QMessageBox box(QMessageBox::Critical, FromUtf8(texts::kApplicationTitle),
                  FromUtf8(messages::ErrorBoxText(message)), QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  KeepTheCaptionWhole(box);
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
