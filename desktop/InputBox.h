#pragma once
// The input box: caption, prompt and one edit line (at most 255 characters) whose text is fully
// selected when the box opens; "OK" is the default button, "キャンセル" (or Escape) cancels.

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

namespace tavmiro {

class InputBox : public QDialog {
  Q_OBJECT
 public:
  InputBox(const QString& caption, const QString& prompt, const QString& text, QWidget* parent);
  QString Text() const;
  QLineEdit* Edit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

// Shows the box modally: the edited text, or nothing when cancelled.
std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                  const QString& text);

}  // namespace tavmiro
