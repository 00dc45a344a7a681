#include "desktop/QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "desktop/DesktopSetup.h"
#include "desktop/WindowTexts.h"
#include "pictures/QtText.h"

namespace tavmiro {

Answer AskQuestion(QWidget* parent, const QString& objectName, const QString& text,
                   QuestionButtons buttons) {
  InstallQtTranslations();
  // Before the window is shown (the restore offer at start) the box is centred on the screen,
  // not on the hidden window's corner.
  if (parent != nullptr && !parent->isVisible()) parent = nullptr;
  QMessageBox box(QMessageBox::Question, FromUtf8(texts::kConfirmCaption), text,
                  QMessageBox::NoButton, parent);
  box.setObjectName(objectName);
  QPushButton* yes = box.addButton(FromUtf8(texts::kConfirmYes), QMessageBox::YesRole);
  QPushButton* no = box.addButton(FromUtf8(texts::kConfirmNo), QMessageBox::NoRole);
  QPushButton* cancel = nullptr;
  if (buttons.withCancel) {
    cancel = box.addButton(FromUtf8(texts::kConfirmCancel), QMessageBox::RejectRole);
  } else if (buttons.escapeAnswer == Answer::kCancel) {
    // Escape and the close box press the escape button: here one that is never shown.
    cancel = box.addButton(QString(), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("EscapeOnly"));
    cancel->hide();
  }
  const auto button = [&](Answer answer) {
    if (answer == Answer::kYes) return yes;
    if (answer == Answer::kNo || cancel == nullptr) return no;
    return cancel;
  };
  box.setDefaultButton(button(buttons.defaultAnswer));
  box.setEscapeButton(button(buttons.escapeAnswer));
  box.exec();
  if (box.clickedButton() == yes) return Answer::kYes;
  if (box.clickedButton() == no) return Answer::kNo;
  return Answer::kCancel;
}

}  // namespace tavmiro
