#include "view/ColourDialog.h"

#include <QColorDialog>
#include <QWidget>

#include "desktop/DesktopSetup.h"
#include "pictures/ImageConversion.h"
#include "view/SlotList.h"

namespace tavmiro {

ColourDialog::ColourDialog(QWidget* parent, bool nativeDialog)
    : parent_(parent), nativeDialog_(nativeDialog) {}

// A dialog without a parent is this object's; one with a parent may already have gone with it.
ColourDialog::~ColourDialog() {
  if (parent_ == nullptr) delete dialog_;
}

QColorDialog* ColourDialog::Dialog() const {
  return dialog_;
}

std::optional<QColor> ColourDialog::Choose() {
  // Qt's texts first: the dialog takes its buttons' and labels' texts when it is built.
  InstallQtTranslations();
  if (dialog_ == nullptr) {
    dialog_ = new QColorDialog(lastConfirmed_, parent_);
    dialog_->setObjectName(QStringLiteral("ColorDialog1"));
    dialog_->setOption(QColorDialog::DontUseNativeDialog, !nativeDialog_);
  }
  dialog_->setCurrentColor(lastConfirmed_);
  if (dialog_->exec() != QDialog::Accepted) return std::nullopt;
  lastConfirmed_ = dialog_->selectedColor();
  return lastConfirmed_;
}

void ChooseBackgroundColour(SlotList& list, ColourDialog& dialog) {
  const std::optional<QColor> colour = dialog.Choose();
  if (!colour) return;
  list.SetBackgroundColour(FromQColor(*colour));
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
