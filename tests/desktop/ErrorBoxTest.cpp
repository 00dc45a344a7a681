#include "desktop/ErrorBox.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <new>

#include "base/Errors.h"
#include "tests/desktop/ModalDialogDriver.h"

namespace tavmiro {
namespace {

TEST(ErrorBoxText, AddsAFullStopUnlessTheLastCharacterIsOneOrSortsBeforeIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"イメージの置き換えができません", "イメージの置き換えができません."},
      {"Bitmap", "Bitmap."},
      {"done.", "done."},
      {"trailing blank ", "trailing blank "},
      {"dash-", "dash-"},  // '-' sorts just before '.'
      {"bang!", "bang!"},
      {"slash/", "slash/."},  // '/' sorts just after '.'
      {"'%s' は整数ではありません", "'%s' は整数ではありません."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ErrorBox, ShowsTheMessageUnderTheApplicationTitleWithTheErrorIconAndOk) {
  testing::ModalDialogDriver driver;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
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
  EXPECT_EQ(text, QStringLiteral("イメージの置き換えができません."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(ErrorBox, OutOfMemoryIsShownAsOurs) {
  testing::ModalDialogDriver driver;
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
