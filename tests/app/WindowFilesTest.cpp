// The window and the file it works on: a file named on the command line, Save's dialog at that
// file, an icon set file dropped on the list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/TTavmiro.h"
#include "commands/ReservedNames.h"
#include "storage/IconSetFile.h"
#include "tests/app/WindowFixture.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "tests/view/DropAt.h"
#include "view/SlotList.h"

namespace tavmiro {
namespace {

// A set of three icons, each a solid colour.
TImageList ThreeIcons(Colour colour) {
  TImageList set;
  Image image;
  image.pixels.assign(256, colour);
  image.mask.assign(256, 0);
  for (int i = 0; i < 3; ++i) set.AddImage(image);
  return set;
}

class WindowFilesTest : public test::WindowFixture {
 protected:
  std::string File(const char* name) const { return Path(name); }
  // The window as `tavmiro FILE` starts it, active, the list holding the focus.
  std::unique_ptr<TTavmiro> Start(const std::string& file) {
    auto window = Open(file);
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ListBox1->setFocus();
    return window;
  }
};

TEST_F(WindowFilesTest, CtrlZRightAfterTheCommandLineOpenChangesNothing) {
  const std::string path = File("three.cmp");
  SaveIconSetFile(path, ThreeIcons(Rgb(0xFF, 0, 0)));
  auto window = Start(path);
  const TImageList opened = window->State().ImageList1;
  EXPECT_FALSE(window->Undo1->isEnabled());
  EXPECT_EQ(window->Undo1->text(), QStringLiteral("元に戻す"));
  QTest::keyClick(window->ListBox1, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(window->State().ImageList1.ImageAt(0) == opened.ImageAt(0));
  EXPECT_EQ(window->State().ImageList1.ImageCount(), opened.ImageCount());
  EXPECT_FALSE(window->State().Modified());
}

TEST_F(WindowFilesTest, CtrlSThenEnterWritesTheOpenedFile) {
  const std::string path = File("mine.cmp");
  SaveIconSetFile(path, ThreeIcons(Rgb(0, 0xFF, 0)));
  auto window = Start(path);
  window->ListBox1->SelectSlot(1);
  QTest::keyClick(window->ListBox1, Qt::Key_Delete);
  ASSERT_TRUE(window->State().Modified());

  test::ModalDialogDriver driver;
  driver.Expect<QFileDialog>(
      [](QFileDialog* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
  QTest::keyClick(window->ListBox1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(window->State().Modified());
  TImageList reread;
  LoadIconSetFile(path, reread, kMainWindowReservedNames);
  EXPECT_EQ(reread.ImageAt(1).mask, std::vector<std::uint8_t>(256, 1));  // the cleared slot
  EXPECT_EQ(reread.ImageCount(), 87);
}

TEST_F(WindowFilesTest, ADroppedIconSetFileOpensAsOpenOpensIt) {
  const std::string path = File("dropped.cmp");
  const Colour blue = Rgb(0, 0, 0xFF);
  SaveIconSetFile(path, ThreeIcons(blue));
  auto window = Start({});
  window->ListBox1->SelectSlot(6);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  test::DropAt(window->ListBox1->viewport(), window->ListBox1->RowRect(2).center(), &data);
  EXPECT_EQ(window->State().ImageList1.ImageAt(0).pixels[0], blue);
  EXPECT_EQ(window->State().ImageList1.ImageCount(), 87);
  EXPECT_TRUE(window->State().Modified());
  EXPECT_EQ(window->ListBox1->SelectedSlot(), 6);
  EXPECT_EQ(window->Undo1->text(), QStringLiteral("元に戻す: 開く"));
  EXPECT_EQ(window->State().CurrentFile, path);
}

// Picture data dropped on a row is bounded as Paste bounds the clipboard's: past 64 MB it is
// refused before any reader sees it, and the row keeps its icon.
TEST_F(WindowFilesTest, DroppedPictureDataPast64MBIsRefusedBeforeDecoding) {
  auto window = Start({});
  const Image before = window->State().ImageList1.ImageAt(3);
  QMimeData data;
  QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
  bytes.resize((qsizetype{64} << 20) + 1, '\0');
  data.setData(QStringLiteral("image/png"), bytes);
  bytes = QByteArray();
  test::ModalDialogDriver driver;
  QString text;
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
  test::DropAt(window->ListBox1->viewport(), window->ListBox1->RowRect(3).center(), &data);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(text, QStringLiteral("イメージが大きすぎます."));
  EXPECT_TRUE(window->State().ImageList1.ImageAt(3) == before);
  EXPECT_FALSE(window->State().Modified());
}

}  // namespace
}  // namespace tavmiro
