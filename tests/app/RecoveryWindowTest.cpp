/*
 * Checks how the window offers the recovery pair of an ended program when it opens, and how it
 * reports a folder it cannot write to. The tests make such a pair themselves, answer the boxes
 * through a ModalDialogDriver and then look at the window's state and at the files. The restore
 * box comes up while the window is being opened, so its handler has to be queued before Open().
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/TTavmiro.h"
#include "commands/Recovery.h"
#include "commands/ReservedNames.h"
#include "storage/IconSetFile.h"
#include "tests/app/WindowFixture.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "view/SlotList.h"

namespace tavmiro {
namespace {

using test::ModalDialogDriver;

// A set of `count` icons of one colour.
TImageList PlainSet(int count, Colour colour) {
  // Each icon has 16 x 16 = 256 pixels, all opaque, so comparing one image is enough to tell two
  // sets of different colours apart.
  TImageList set;
  set.SetName("ImageList1");
  Image image;
  image.pixels.assign(256, colour);
  image.mask.assign(256, 0);
  for (int i = 0; i < count; ++i) set.AddImage(image);
  return set;
}

// The set as Open reads it from the file.
TImageList SetIn(const std::string& path) {
  // Comparing with a set read back from a file avoids relying on the exact colours passed to
  // PlainSet, which storage may change.
  TImageList set;
  LoadIconSetFile(path, set, kMainWindowReservedNames);
  return set;
}

class RecoveryWindowTest : public test::WindowFixture {
 protected:
  // Hides the fixture's Open so that each window here uses recoveryFolder, the same folder
  // SaveDeadPair writes to.
  std::unique_ptr<TTavmiro> Open(const std::string& fileToOpen = {}) {
    return WindowFixture::Open(fileToOpen, recoveryFolder);
  }
  // A pair left by a program that has ended.
  void SaveDeadPair(const std::string& id, const TImageList& set, const std::string& file) {
    // The child ends at once and waitpid collects it, so its id belongs to a process that really
    // existed and has gone. _exit keeps the child from running the test program's exit handlers.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    RecoveryRecord record;
    record.processId = child;
    record.processStart = 1;
    record.stepTime = 1798931100;
    record.file = file;
    RecoveryStore(recoveryFolder).Save(id, set, record);
  }
  bool PairExists(const std::string& id) const {
    return std::filesystem::exists(recoveryFolder + "/" + id + ".record");
  }
  static void Click(QMessageBox* box, const char* text) {
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QString::fromUtf8(text)) button->click();
    }
  }

  // Lies inside a parent folder `state`, so a test can block it by putting a plain file at the
  // parent's place.
  std::string recoveryFolder = Path("state/tavmiro");
};

TEST_F(RecoveryWindowTest, YesRestoresInPlaceOfTheCommandLineFileAndClosingAsksToSave) {
  SaveDeadPair("dead", PlainSet(87, Rgb(0, 0x80, 0)), "/home/user/icons.cmp");
  // Read before the window opens, because the window takes the pair over and may write to it.
  const TImageList lost = SetIn(recoveryFolder + "/dead.cmp");
  // The command-line file is red and the lost set green, so the first icon shows which of the two
  // was loaded.
  SaveIconSetFile(Path("red.cmp"), PlainSet(87, Rgb(0xF8, 0, 0)));

  ModalDialogDriver driver;
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->objectName(), QStringLiteral("RestoreBox"));
    EXPECT_TRUE(box->text().contains(QStringLiteral("\n\n/home/user/icons.cmp\n")));
    // Return presses the default button, which has to be the one that restores.
    QTest::keyClick(box, Qt::Key_Return);
  });
  auto window = Open(Path("red.cmp"));
  EXPECT_TRUE(driver.Done());

  EXPECT_EQ(window->State().ImageList1.ImageAt(0), lost.ImageAt(0));
  EXPECT_TRUE(window->State().Modified());
  EXPECT_EQ(window->State().CurrentFile, "/home/user/icons.cmp");
  EXPECT_TRUE(window->Undo1->isEnabled());
  EXPECT_EQ(window->Undo1->text(), QStringLiteral("元に戻す: 復元"));
  // The window keeps the pair it restored, now as its own.
  window->Recovery().WaitUntilIdle();
  EXPECT_EQ(window->Recovery().Id(), "dead");
  // The record named an ended process before; now it has to name a running one, or another window
  // could offer the same pair.
  EXPECT_TRUE(RecordedProcessRuns(RecoveryStore(recoveryFolder).List().at(0).record));

  driver.Expect<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->objectName(), QStringLiteral("ConfirmSaveBox"));
    // Declining to save gives the changes up on purpose, so the pair has to go as well.
    Click(box, "いいえ(&N)");
  });
  window->close();
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(PairExists("dead"));
}

TEST_F(RecoveryWindowTest, EscapeLeavesThePairAndTheCommandLineFileIsOpened) {
  SaveDeadPair("dead", PlainSet(87, Rgb(0, 0x80, 0)), "");
  SaveIconSetFile(Path("red.cmp"), PlainSet(87, Rgb(0xF8, 0, 0)));

  ModalDialogDriver driver;
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    // The pair was saved without a file name, so the box shows a placeholder in its place.
    EXPECT_TRUE(box->text().contains(QStringLiteral("\n\n(名前なし)\n")));
    // Escape only puts the decision off: the pair stays for a later start and the named file opens
    // as usual.
    QTest::keyClick(box, Qt::Key_Escape);
  });
  auto window = Open(Path("red.cmp"));
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(window->State().ImageList1.ImageAt(0), SetIn(Path("red.cmp")).ImageAt(0));
  EXPECT_FALSE(window->State().Modified());
  EXPECT_TRUE(PairExists("dead"));
}

TEST_F(RecoveryWindowTest, AnUnwritableStateFolderIsSaidOnceInTheErrorBox) {
  QFile blocker(QString::fromStdString(Path("state")));
  // An ordinary file now stands where the folder `state` would be, so no folder can be created
  // below it.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto window = Open();

  ModalDialogDriver driver;
  QString text;
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    EXPECT_EQ(box->objectName(), QStringLiteral("ErrorBox"));
    text = box->text();
    box->accept();
  });
  // Three changes each meet the unwritable folder, but only one box is expected, so a repeated
  // report would fail the test.
  for (int slot = 0; slot < 3; ++slot) {
    window->ListBox1->SelectSlot(slot);
    window->ToolButton5->click();
    window->Recovery().WaitUntilIdle();
    QTest::qWait(20);  // the report reaches the window's thread
  }
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(text, QString::fromStdString("復元用のファイルを書き込めません (" + recoveryFolder +
                                         ")。異常終了すると保存されていない変更は失われます."));
  // The failed recovery writes must not cost any steps: all three clicks are in the history.
  EXPECT_EQ(window->State().History.StepCount(), 3);
  window->State().History.MarkSaved();  // closes without a question
}

}  // namespace
}  // namespace tavmiro
