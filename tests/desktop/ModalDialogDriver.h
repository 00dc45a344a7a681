#pragma once
// Drives modal dialogs in widget tests: each expectation waits (polling every few milliseconds)
// for the next modal widget of the given kind and runs an action on it, which should close it.
// A dialog that does not appear in time, or one of another kind, fails the test and is closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

namespace tavmiro::testing {

class ModalDialogDriver {
 public:
  static constexpr int kTimeoutMs = 5000;

  ModalDialogDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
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
    clock_.start();
    timer_.start();
  }

  bool Done() const { return pending_.empty(); }

 private:
  void Poll() {
    if (pending_.empty()) {
      timer_.stop();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal == handled_ && modal->isVisible()) modal = nullptr;
    if (modal == nullptr || !modal->isVisible()) {
      if (clock_.elapsed() > kTimeoutMs) {
        ADD_FAILURE() << "no modal dialog appeared";
        pending_.clear();
        timer_.stop();
      }
      return;
    }
    handled_ = modal;
    auto action = std::move(pending_.front());
    pending_.pop_front();
    clock_.restart();
    if (!action(modal)) {
      ADD_FAILURE() << "unexpected modal dialog: " << modal->metaObject()->className();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    }
  }

  QTimer timer_;
  QElapsedTimer clock_;
  QPointer<QWidget> handled_;
  std::deque<std::function<bool(QWidget*)>> pending_;
};

}  // namespace tavmiro::testing
