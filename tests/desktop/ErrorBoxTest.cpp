#include "desktop/ErrorBox.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <algorithm>
#include <new>

#include "base/Errors.h"
#include "tests/desktop/ModalDialogDriver.h"

namespace tavmiro {
namespace {

TEST(ErrorBox, ShowsTheMessageUnderTheApplicationTitleWithTheErrorIconAndOk) {
  test::ModalDialogDriver driver;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // The values are copied out while the box is open and compared after RunHandler has returned.
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    box->accept();
  });
  const bool ran =
      RunHandler(nullptr, [] { throw EInvalidOperation("イメージの置き換えができません"); });
  EXPECT_FALSE(ran);
  EXPECT_EQ(title, QStringLiteral("Quenlar Icon Change Editer"));
  // The shown text is the exception's message with a full stop added.
  EXPECT_EQ(text, QStringLiteral("イメージの置き換えができません."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// A window manager draws the caption in bold beside its icon and buttons: the box is wide enough
// for the whole application title, in bold in the desktop's title font as in the box's, also
// with the shortest message.
TEST(ErrorBox, IsWideEnoughForTheWholeCaptionInBoldBesideTheTitleBarButtons) {
  test::ModalDialogDriver driver;
  int width = 0;
  int captionWidth = 0;
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), box->font()}) {
      font.setBold(true);
      captionWidth =
          std::max(captionWidth, QFontMetrics(font).horizontalAdvance(box->windowTitle()));
    }
    width = box->width();
    box->accept();
  });
  EXPECT_FALSE(RunHandler(nullptr, [] { throw EInvalidOperation("x"); }));
  constexpr int kIconAndThreeButtons = 110;  // as openbox draws them
  EXPECT_GE(width, captionWidth + kIconAndThreeButtons);
}

TEST(ErrorBox, OutOfMemoryIsShownAsOurs) {
  test::ModalDialogDriver driver;
  QString text;
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
  EXPECT_FALSE(RunHandler(nullptr, [] { throw std::bad_alloc(); }));
  EXPECT_EQ(text, QStringLiteral("メモリが足りません."));
}

TEST(ErrorBox, AHandlerThatSucceedsShowsNothing) {
  int runs = 0;
  EXPECT_TRUE(RunHandler(nullptr, [&] { ++runs; }));
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tavmiro
