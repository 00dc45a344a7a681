#pragma once
// The program's question box: captioned "確認", with はい(&Y) and いいえ(&N) and, when asked for,
// キャンセル; one button is the default, one answers Escape and the close box. Without キャンセル,
// Escape and the close box may still answer kCancel: the box then has three answers and two
// buttons.

#include <QString>

class QWidget;

namespace tavmiro {

enum class Answer { kYes, kNo, kCancel };

struct QuestionButtons {
  bool withCancel = false;
  Answer defaultAnswer = Answer::kYes;
  Answer escapeAnswer = Answer::kNo;
};

// Asks and waits; the box is named objectName (tests find it by that name).
Answer AskQuestion(QWidget* parent, const QString& objectName, const QString& text,
                   QuestionButtons buttons);

// The box's answer as a command's answer type.
template <typename Result>
Result AnswerAs(Answer answer, Result yes, Result no, Result cancel) {
  switch (answer) {
    case Answer::kYes:
      return yes;
    case Answer::kNo:
      return no;
    case Answer::kCancel:
      break;
  }
  return cancel;
}

}  // namespace tavmiro
