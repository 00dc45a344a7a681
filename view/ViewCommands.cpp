#include "view/ViewCommands.h"

#include <QColorDialog>
#include <QWidget>

#include "desktop/ImageConversion.h"
#include "view/SlotList.h"

namespace tavmiro {

void ChooseBackgroundColour(SlotList& list, QColorDialog& dialog) {
  // The dialog object lives as long as the window, so it starts at the last confirmed colour.
  if (dialog.exec() != QDialog::Accepted) return;
  list.SetBackgroundColour(FromQColor(dialog.selectedColor()));
  list.Refresh();
}

void SetStayOnTop(QWidget& window, bool on) {
  const bool wasVisible = window.isVisible();
  const QPoint place = window.pos();
  // Changing the flag recreates the native window; show it again where it was.
  window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
  window.move(place);
  if (wasVisible) window.show();
}

}  // namespace tavmiro
