#pragma once
// Drives modal dialogs in widget tests: each expectation waits (polling every few milliseconds)
// for the next modal widget of the given kind and runs an action on it, which should close it.
// A dialog that does not appear in time, one of another kind, or one that nobody expected fails
// the test and is closed, so a test never hangs on a box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

namespace tavmiro::test {

class ModalDialogDriver {
 public:
  static constexpr int kTimeoutMs = 5000;

  ModalDialogDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~ModalDialogDriver() {
    EXPECT_TRUE(pending_.empty()) << pending_.size() << " dialog(s) never appeared";
  }

  // Waits for the next modal widget of type Dialog and runs the action on it.
  template <typename Dialog>
  void Expect(std::function<void(Dialog*)> action) {
    pending_.push_back([action](QWidget* widget) {
      auto* dialog = qobject_cast<Dialog*>(widget);
      if (dialog == nullptr) return false;
      action(dialog);
      return true;
    });
    if (pending_.size() == 1) clock_.start();
  }

  bool Done() const { return pending_.empty(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal == handled_ && modal->isVisible()) modal = nullptr;
    if (modal == nullptr || !modal->isVisible()) {
      if (!pending_.empty() && clock_.elapsed() > kTimeoutMs) {
        ADD_FAILURE() << "no modal dialog appeared";
        pending_.clear();
      }
      return;
    }
    handled_ = modal;
    if (pending_.empty()) {
      ADD_FAILURE() << "unexpected modal dialog: " << modal->metaObject()->className() << " "
                    << modal->windowTitle().toStdString();
      Close(modal);
      return;
    }
    auto action = std::move(pending_.front());
    pending_.pop_front();
    clock_.restart();
    const bool matched = action(modal);
    // The action normally closes the dialog; the same dialog object may then be shown again.
    if (!handled_ || !handled_->isVisible()) handled_ = nullptr;
    if (!matched) {
      ADD_FAILURE() << "unexpected modal dialog: " << modal->metaObject()->className();
      Close(modal);
    }
  }

  static void Close(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  QTimer timer_;
  QElapsedTimer clock_;
  QPointer<QWidget> handled_;
  std::deque<std::function<bool(QWidget*)>> pending_;
};

}  // namespace tavmiro::test
