/*
 * Applies a colour confirmed in the reusable dialog to the slot list, and switches a window's
 * stay-on-top flag without losing its position or visibility.
 */
#include "view/ViewCommands.h"

#include <QColorDialog>
#include <QWidget>

#include "desktop/DesktopSetup.h"
#include "desktop/ImageConversion.h"
#include "view/SlotList.h"

namespace tavmiro {

std::optional<QColor> ColourDialog::Choose() {
  InstallQtTranslations();
  setCurrentColor(lastConfirmed_);
  if (exec() != QDialog::Accepted) return std::nullopt;
  // Reached only on acceptance: confirm red, then cancel on blue, and the next call opens at red.
  lastConfirmed_ = selectedColor();
  return lastConfirmed_;
}

void ChooseBackgroundColour(SlotList& list, ColourDialog& dialog) {
  const std::optional<QColor> colour = dialog.Choose();
  if (!colour) return;
  list.SetBackgroundColour(FromQColor(*colour));
  list.Refresh();
}

void SetStayOnTop(QWidget& window, bool on) {
  // Read before the flag changes, because setWindowFlag hides the window and isVisible() would
  // then be false.
  const bool wasVisible = window.isVisible();
  const QPoint place = window.pos();
  // Changing the flag recreates the native window; show it again where it was.
  window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
  window.move(place);
  if (wasVisible) window.show();
}

}  // namespace tavmiro
