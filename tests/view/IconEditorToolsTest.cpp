// The pixel editor's selection, clipboard, mirror, palette files and keys, through the widget.
// The rules of each operation are tested in tests/editing; here the keys and buttons reach them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "desktop/IconClipboard.h"
#include "editing/Drawing.h"
#include "pictures/ImageConversion.h"
#include "storage/PaletteFile.h"
#include "tests/desktop/ModalDialogDriver.h"
#include "tests/editing/CanvasArt.h"
#include "tests/view/IconEditorFixture.h"
#include "view/IconEditor.h"

namespace tavmiro {
namespace {

using test::ArtOf;
using test::CanvasOf;
using test::ModalDialogDriver;

constexpr Colour kRed = Rgb(0xFF, 0x00, 0x00);

using IconEditorToolsTest = test::IconEditorTest;

const std::vector<std::string> kArt = {"rr..", "rr..", "..b.", "...."};

TEST_F(IconEditorToolsTest, ArrowsMoveTheSelectionDeleteClearsItEscapeDropsIt) {
  Open(CanvasOf(kArt));
  Key(Qt::Key_M);
  EXPECT_EQ(editor_->Tool(), DrawingTool::kSelect);
  Drag({0, 0}, {1, 1});
  ASSERT_TRUE(editor_->Selection().has_value());
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"....", ".rr.", ".rr.", "...."})));
  // Escape drops the selection and leaves the dialog open; the next Escape closes it (after
  // the question, answered いいえ here: the dialog stays).
  Key(Qt::Key_Escape);
  EXPECT_FALSE(editor_->Selection().has_value());
  EXPECT_TRUE(editor_->isVisible());
  {
    // Scoped: the driver would take the editor itself for a dialog once the box is gone.
    ModalDialogDriver driver;
    driver.Expect<QMessageBox>([](QMessageBox* box) { box->reject(); });
    Key(Qt::Key_Escape);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_TRUE(editor_->isVisible());
  editor_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  // Ctrl+A and Delete clear the icon; without a selection the arrows shift the icon.
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Left);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"r...", "r...", ".b..", "...."})));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(IconCanvas(4, 4)));
}

TEST_F(IconEditorToolsTest, SelectionOutlineAndMirrorAxisAreDrawn) {
  Open(CanvasOf(std::vector<std::string>(16, std::string(16, 'k'))));
  const int zoom = editor_->Zoom();
  const QColor before = ShownAt(4 * zoom, 4 * zoom + 2);
  Key(Qt::Key_M);
  Drag({4, 4}, {6, 6});
  // The outline runs on the grid line round the selected cells: black dashes over white.
  bool white = false;
  bool black = false;
  for (int y = 4 * zoom; y < 7 * zoom; ++y) {
    const QColor shown = ShownAt(4 * zoom, y);
    white = white || shown == QColor(Qt::white);
    black = black || shown == QColor(Qt::black);
  }
  EXPECT_TRUE(white && black);
  EXPECT_NE(ShownAt(4 * zoom, 4 * zoom + 2), before);
  // 左右対称 draws the vertical axis through the icon's centre; Tab reaches the button.
  auto* mirror = Find<QToolButton>("MirrorLeftRight");
  EXPECT_EQ(mirror->focusPolicy(), Qt::TabFocus);
  mirror->click();
  EXPECT_TRUE(editor_->Mirror().leftRight);
  EXPECT_FALSE(editor_->Mirror().topBottom);
  EXPECT_EQ(ShownAt(8 * zoom, 2 * zoom + 5), QColor(0x00, 0xA0, 0xFF));
  Find<QToolButton>("MirrorTopBottom")->click();
  EXPECT_EQ(ShownAt(2 * zoom + 5, 8 * zoom), QColor(0x00, 0xA0, 0xFF));
  EXPECT_TRUE(editor_->PixelPerfect());
  Find<QToolButton>("PixelPerfect")->click();
  EXPECT_FALSE(editor_->PixelPerfect());
}

TEST_F(IconEditorToolsTest, CopyAndPasteBetweenEditorsThroughTheClipboard) {
  Open(CanvasOf(kArt));
  Key(Qt::Key_M);
  Drag({1, 1}, {2, 2});
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
  EXPECT_TRUE(data->hasFormat(kIconMimeType));
  const std::optional<QImage> copied = DecodeIconPng(data->data(QStringLiteral("image/png")));
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->size(), QSize(2, 2));
  EXPECT_EQ(qAlpha(copied->pixel(1, 0)), 0);
  EXPECT_EQ(copied->pixel(0, 0), qRgba(0xFF, 0, 0, 0xFF));

  // Another icon's editor: pasted where the view starts, moved with an arrow, placed by Return.
  Open(IconCanvas(4, 4));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor_->Tool(), DrawingTool::kSelect);
  Key(Qt::Key_Right);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({".r..", "..b.", "....", "...."})));
  Key(Qt::Key_Return);
  EXPECT_TRUE(editor_->isVisible()) << "Return placed the paste, it did not close the editor";
  EXPECT_FALSE(editor_->Selection().has_value());
  Key(Qt::Key_Return);
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_EQ(editor_->result(), QDialog::Accepted);
}

TEST_F(IconEditorToolsTest, PasteOfAnotherProgramsPictureFollowsTheAlphaRule) {
  QImage picture(3, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(0x12, 0x34, 0x56, 0xFF));  // opaque: kept, rounded as stored
  picture.setPixel(1, 0, qRgba(0xFF, 0x00, 0x00, 0x7F));  // below 128: transparent
  picture.setPixel(2, 0, qRgba(0x00, 0x00, 0x00, 0x80));  // partly: over the matte
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/png"), EncodeIconPng(picture));
  QApplication::clipboard()->setMimeData(data);
  Open(CanvasOf({"bbb"}));
  Key(Qt::Key_V, Qt::ControlModifier);
  // Escape takes the paste away again.
  const IconCanvas pasted = editor_->Canvas();
  EXPECT_EQ(pasted.At({0, 0}), QuantisedPaint(Rgb(0x12, 0x34, 0x56)));
  EXPECT_EQ(pasted.At({1, 0}), QuantisedPaint(Rgb(0, 0, 0xFF)));
  EXPECT_NE(pasted.At({2, 0}), QuantisedPaint(Rgb(0, 0, 0)));
  EXPECT_NE(pasted.At({2, 0}), kTransparent);
  Key(Qt::Key_Escape);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"bbb"})));
  EXPECT_TRUE(editor_->isVisible());
}

TEST_F(IconEditorToolsTest, CutWithoutASelectionTakesTheWholeIcon) {
  Open(CanvasOf(kArt));
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(IconCanvas(4, 4)));
  const std::optional<QImage> cut =
      DecodeIconPng(QApplication::clipboard()->mimeData()->data(kIconMimeType));
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->size(), QSize(4, 4));
}

TEST_F(IconEditorToolsTest, KeysForTheColourFlipsTurnsZoomsAndGrid) {
  Open(CanvasOf({"r...", "....", "....", "...."}));
  editor_->SetPaint(kRed);
  Key(Qt::Key_X);
  EXPECT_EQ(editor_->Paint(), kTransparent);
  Key(Qt::Key_X);
  EXPECT_EQ(editor_->Paint(), QuantisedPaint(kRed));
  Key(Qt::Key_H);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"...r", "....", "....", "...."})));
  Key(Qt::Key_H, Qt::ShiftModifier);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"....", "....", "....", "...r"})));
  Key(Qt::Key_R);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"....", "....", "....", "r..."})));
  Key(Qt::Key_R, Qt::ShiftModifier);
  EXPECT_EQ(ArtOf(editor_->Canvas()), ArtOf(CanvasOf({"....", "....", "....", "...r"})));
  const std::pair<Qt::Key, int> zooms[] = {
      {Qt::Key_1, 8}, {Qt::Key_2, 16}, {Qt::Key_3, 24}, {Qt::Key_4, 40}};
  for (const auto& [key, zoom] : zooms) {
    Key(key, Qt::ControlModifier);
    EXPECT_EQ(editor_->Zoom(), zoom);
  }
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_FALSE(editor_->GridShown());
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(editor_->GridShown());
  // Each key in its control's tool tip.
  EXPECT_EQ(Find<QToolButton>("FlipHorizontally")->toolTip(), QStringLiteral("左右反転 (H)"));
  EXPECT_EQ(Find<QToolButton>("FlipVertically")->toolTip(), QStringLiteral("上下反転 (Shift+H)"));
  EXPECT_EQ(Find<QToolButton>("RotateClockwise")->toolTip(), QStringLiteral("右に90°回転 (R)"));
  EXPECT_EQ(Find<QToolButton>("RotateCounterclockwise")->toolTip(),
            QStringLiteral("左に90°回転 (Shift+R)"));
  EXPECT_EQ(Find<QWidget>("Grid")->toolTip(), QStringLiteral("グリッド (Ctrl+G)"));
  EXPECT_EQ(Find<QToolButton>("TransparentChoice")->toolTip(),
            QStringLiteral("X: 現在の色と透明を切り替え"));
}

// Drives the palette file dialog: types the name and accepts.
void ChooseFile(ModalDialogDriver& driver, const QString& path) {
  driver.Expect<QFileDialog>([path](QFileDialog* dialog) {
    EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("GIMP パレット (*.gpl)"),
                                                  QStringLiteral("カラーリスト (*.hex)"),
                                                  QStringLiteral("すべてのファイル (*)")}));
    // Typed into the name field: a selection in the file list would depend on the list being
    // read, which the dialog does in the background.
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(file.fileName());
    // Past the dialog's own checks, which wait for its file list to be read.
    static_cast<QDialog*>(dialog)->QDialog::accept();
  });
}

TEST_F(IconEditorToolsTest, PaletteFilesReplaceAndSaveTheBasicColours) {
  QTemporaryDir folder;
  const QString good = folder.filePath(QStringLiteral("warm.gpl"));
  const QString bad = folder.filePath(QStringLiteral("bad.hex"));
  std::ofstream(good.toStdString()) << "GIMP Palette\nName: warm\n# two\n255 0 0 red\n250 2 3\n"
                                       "0 0 255\n";
  std::ofstream(bad.toStdString()) << "ff0000\nnot a colour\n";
  const std::vector<Colour> basic = IconEditor::BasicGroup();
  Open(IconCanvas(4, 4));

  // A bad line: the message names it and nothing changes.
  const auto runPaletteButton = [this](const char* button, const QString& path, bool refused) {
    ModalDialogDriver driver;
    ChooseFile(driver, path);
    if (refused) {
      driver.Expect<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("パレットの 2 行目が不正です."));
        box->accept();
      });
    }
    Find<QToolButton>(button)->click();
    EXPECT_TRUE(driver.Done()) << button;
  };
  runPaletteButton("OpenPalette", bad, true);
  EXPECT_EQ(IconEditor::BasicGroup(), basic);

  runPaletteButton("OpenPalette", good, false);
  const std::vector<Colour> loaded = {QuantisedPaint(kRed), QuantisedPaint(Rgb(0, 0, 0xFF))};
  EXPECT_EQ(IconEditor::BasicGroup(), loaded);
  EXPECT_EQ(Find<QWidget>("BasicColours")->findChildren<QToolButton*>().size(), 2);

  const QString saved = folder.filePath(QStringLiteral("saved.hex"));
  runPaletteButton("SavePalette", saved, false);
  EXPECT_EQ(LoadPalette(saved.toStdString()), loaded);

  // The group stays for the next editor while the program runs.
  Open(IconCanvas(4, 4));
  EXPECT_EQ(Find<QWidget>("BasicColours")->findChildren<QToolButton*>().size(), 2);
  // The basic colours back for the other tests of this program.
  IconEditor::SetBasicGroup(basic);
  EXPECT_EQ(IconEditor::BasicGroup(), basic);
}

}  // namespace
}  // namespace tavmiro
