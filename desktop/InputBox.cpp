/*
 * Asks for one line of text in a modal dialog. The constructor builds the whole box and ties its
 * buttons to accept and reject; InputQuery runs it and copies the text out before the box is
 * destroyed.
 */
#include "desktop/InputBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/WindowTexts.h"

namespace tavmiro {

InputBox::InputBox(const QString& caption, const QString& prompt, const QString& text,
                   QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("InputBox"));
  setWindowTitle(caption);
  auto* label = new QLabel(prompt, this);
  label->setBuddy(edit_);
  edit_->setObjectName(QStringLiteral("InputEdit"));
  // Set before the text, so a longer initial text is cut to the limit too.
  edit_->setMaxLength(texts::kInputMaxLength);
  edit_->setText(text);
  // The first key typed replaces the old text.
  edit_->selectAll();

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok =
      buttons->addButton(QString::fromUtf8(texts::kInputOk.data(), texts::kInputOk.size()),
                         QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8(texts::kInputCancel.data(), texts::kInputCancel.size()),
                     QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  setMinimumWidth(240);
}

QString InputBox::Text() const {
  return edit_->text();
}

std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                  const QString& text) {
  InputBox box(caption, prompt, text, parent);
  // Only a cancelled box gives nullopt: accepting an empty line returns an empty string, so
  // callers must tell the two apart.
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.Text();
}

}  // namespace tavmiro
