/*
 * Runs the Qt desktop layer against real widgets and the application's clipboard. A dialog call
 * does not return until its dialog closes, so each test first queues an action with
 * ModalDialogDriver and then makes the call; the driver's timer runs the action while the dialog
 * is up, and the call's return value is checked afterwards. Where a test makes several calls on
 * one QtDesktop, the later ones can depend on the picture file and filter kept from the earlier
 * ones. The clipboard, the override cursor and an installed translator belong to the whole
 * application and outlive a test, so tests set what they need and some clear up at their end.
 */
#include "desktop/QtDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <vector>

#include "base/Errors.h"
#include "commands/Commands.h"
#include "commands/EditorState.h"
#include "desktop/DesktopSetup.h"
#include "desktop/IconClipboard.h"
#include "desktop/InputBox.h"
#include "pictures/ImageConversion.h"
#include "tests/desktop/ModalDialogDriver.h"

namespace tavmiro {
namespace {

// Native dialogs are turned off because the tests reach into the dialogs with findChild and key
// presses, which needs Qt's own widgets. The null parent leaves the dialogs without an owner
// window.
QtDesktop MakeDesktop() {
  QtDesktop desktop(nullptr, {});
  desktop.SetUseNativeDialogs(false);
  return desktop;
}

// The ASSERT leaves just this helper, not the calling test, though the failure is still recorded.
// The file is closed when it goes out of scope, so its bytes are on disk when the function
// returns.
void WriteBitmapFile(const QString& path, const QImage& image) {
  const std::vector<std::uint8_t> bytes = BitmapFileBytes(image);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

TEST(QtDesktopClipboard, PutsA16By16ImageAndReadsItBack) {
  QtDesktop desktop = MakeDesktop();
  Bitmap bitmap(16, 16);
  // The marked pixels sit in opposite corners, bottom left and top right, with different colours:
  // rows stored upside down would move the first one to (0,0), and swapped colour channels would
  // turn 12 34 56 into 56 34 12.
  bitmap.SetPixel(0, 15, Rgb(0x12, 0x34, 0x56));
  bitmap.SetPixel(15, 0, colours::kBlack);
  desktop.PutClipboardBitmap(bitmap);

  const QImage onClipboard = QApplication::clipboard()->image();
  ASSERT_EQ(onClipboard.size(), QSize(16, 16));
  EXPECT_EQ(onClipboard.pixel(0, 15), qRgb(0x12, 0x34, 0x56));
  // A pixel nobody set: a new Bitmap starts out white.
  EXPECT_EQ(onClipboard.pixel(1, 1), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(desktop.ClipboardHasBitmap());
  EXPECT_EQ(desktop.ReadClipboardBitmap().ToBitmap().Pixels(), bitmap.Pixels());
}

TEST(QtDesktopClipboard, TextIsNoBitmap) {
  QtDesktop desktop = MakeDesktop();
  // This also replaces whatever an earlier test left on the clipboard.
  QApplication::clipboard()->setText(QStringLiteral("only words"));
  EXPECT_FALSE(desktop.ClipboardHasBitmap());
}

TEST(QtDesktopClipboard, AnImageThatCannotBeReadIsUnsupportedData) {
  try {
    // A null QImage is what Qt gives for image data it cannot decode.
    PictureFromClipboardImage(QImage());
    FAIL() << "no error";
  } catch (const EClipboardError& error) {
    EXPECT_EQ(error.Message(), "未対応のクリップボード データです");
  }
}

// An offer past 64 MB is refused once it has been read, before any reader sees it, and the paste
// changes nothing.
TEST(QtDesktopClipboard, AnOfferLargerThan64MBIsRefusedBeforeDecoding) {
  // 64 << 20 is 67,108,864 bytes; the offers below are one byte longer, the smallest size past the
  // bound.
  constexpr qsizetype kBound = qsizetype{64} << 20;
  // Each offer begins with the signature of its format, so it is not turned away as an unknown
  // kind of data, which would be another error than the EImageTooLarge expected below.
  const struct {
    const char* name;
    const char* format;
    QByteArray head;
  } cases[] = {
      {"PNG", "image/png", QByteArray("\x89PNG\r\n\x1a\n", 8)},
      {"bitmap file", "image/bmp", QByteArray("BM")},
      {"the program's own icon", "application/x-tavmiro-icon", QByteArray("\x89PNG\r\n\x1a\n", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorState state;
    LoadStoredLayout(state);
    // A copy by value, so that a paste that touched the set before failing shows up in the
    // comparison after the error.
    const TImageList before = state.ImageList1;
    QtDesktop desktop = MakeDesktop();
    auto* data = new QMimeData;
    QByteArray bytes = c.head;
    bytes.resize(kBound + 1, '\0');
    data->setData(QString::fromLatin1(c.format), bytes);
    // QByteArray shares its buffer, so the mime data holds the same 64 MB rather than a second
    // copy. Dropping this reference leaves the mime data as the owner, and the memory goes when
    // the clipboard lets go of it.
    bytes = QByteArray();
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    // The size plays no part in this question: the offer still counts as a bitmap, and the refusal
    // comes when Paste reads it.
    ASSERT_TRUE(desktop.ClipboardHasBitmap());
    try {
      PasteFromClipboard(state, desktop);
      ADD_FAILURE() << "no error";
    } catch (const EImageTooLarge& error) {
      EXPECT_EQ(error.Message(), "イメージが大きすぎます");
    }
    // Both halves matter: the set is as it was, and no step was recorded that Undo would offer.
    EXPECT_TRUE(state.ImageList1 == before);
    EXPECT_FALSE(state.History.CanUndo());
    // Frees the large offer before the next case builds its own, and keeps it away from later
    // tests.
    QApplication::clipboard()->clear();
  }
}

TEST(QtDesktopInputBox, ShowsCaptionPromptAndSelectedTextWithOkAndCancel) {
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  // Queued before InputQuery is called, because that call blocks until the box closes. The driver
  // matches the type with qobject_cast, so a box of another class fails the test.
  driver.Expect<InputBox>([](InputBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("透過マスクの設定"));
    EXPECT_EQ(box->findChild<QLabel*>()->text(), QStringLiteral("ピクセル位置(X,Y)"));
    EXPECT_EQ(box->Edit()->text(), QStringLiteral("1,1"));
    // The whole text is selected, so the first key typed replaces the suggestion.
    EXPECT_EQ(box->Edit()->selectedText(), QStringLiteral("1,1"));
    EXPECT_EQ(box->Edit()->maxLength(), 255);
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton* button : buttons) {
      if (button->text() == QStringLiteral("OK"))
        EXPECT_TRUE(button->isDefault());
      else
        EXPECT_EQ(button->text(), QStringLiteral("キャンセル"));
    }
    // The new text differs from the suggested "1,1", which shows that the answer is read from the
    // edit field when the box is accepted.
    box->Edit()->setText(QStringLiteral("3,4"));
    box->accept();
  });
  EXPECT_EQ(desktop.InputQuery("透過マスクの設定", "ピクセル位置(X,Y)", "1,1"), "3,4");

  driver.Expect<InputBox>([](InputBox* box) { box->reject(); });
  // Cancel gives no value at all, not the suggested text, so a caller can tell it from an OK that
  // leaves "1,1" unchanged.
  EXPECT_EQ(desktop.InputQuery("透過マスクの設定", "ピクセル位置(X,Y)", "1,1"), std::nullopt);
}

TEST(QtDesktopSavePrompt, AsksWithYesAsDefaultNoAndCancelOnEscape) {
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
    EXPECT_EQ(box->text(), QStringLiteral("イメージファイルを保存しますか？"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("はい(&Y)"));
    ASSERT_NE(box->escapeButton(), nullptr);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("キャンセル"));
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    // Yes and Cancel were identified above as the default and escape buttons, so with three
    // buttons in all No is the one left to look for.
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons.contains(QStringLiteral("いいえ(&N)")));
    box->defaultButton()->click();
  });
  EXPECT_EQ(desktop.ConfirmSave(), SaveAnswer::Save);

  driver.Expect<QMessageBox>([](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("いいえ(&N)")) button->click();
    }
  });
  EXPECT_EQ(desktop.ConfirmSave(), SaveAnswer::DontSave);

  // Escape and the close box both leave the prompt without a decision.
  driver.Expect<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(desktop.ConfirmSave(), SaveAnswer::Cancel);
  driver.Expect<QMessageBox>([](QMessageBox* box) { box->close(); });
  EXPECT_EQ(desktop.ConfirmSave(), SaveAnswer::Cancel);
}

TEST(QtDesktopChangedOnDisk, AsksWithNoAsDefaultAndOnEscape) {
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  // The Japanese folder name checks that the path's UTF-8 bytes are decoded when they are put into
  // the message.
  const std::string path = "/home/user/アイコン/icons.cmp";
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
    EXPECT_EQ(box->text(),
              QStringLiteral("ファイル /home/user/アイコン/icons.cmp は開いた後にほかの"
                             "プログラムで変更されています。上書きしますか？"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    // The whole list is compared, so a third button such as Cancel, or another order, fails too.
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("いいえ(&N)"));
    // Return presses the default button. Here that is No, so a hasty Enter does not overwrite the
    // file.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_FALSE(desktop.ConfirmOverwriteChangedFile(path));
  driver.Expect<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_FALSE(desktop.ConfirmOverwriteChangedFile(path));
  driver.Expect<QMessageBox>([](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("はい(&Y)")) button->click();
    }
  });
  EXPECT_TRUE(desktop.ConfirmOverwriteChangedFile(path));
}

// The icon travels beside the bitmap on white: under image/png and the program's own type as a
// PNG with the mask as alpha, read back exactly.
TEST(QtDesktopClipboard, CopyOffersTheIconWithItsMaskAndReadsItBackExactly) {
  QtDesktop desktop = MakeDesktop();
  TImageList set;
  Image icon;
  for (int at = 0; at < 256; ++at) {
    // Pixels 0, 5, 10 up to 255 are transparent, 52 in all. As 16 leaves a remainder of 1 when
    // divided by 5, the pattern shifts by one column from row to row, so swapped or flipped rows
    // do not go unnoticed. The red of an opaque pixel is its own index: pixel 1 becomes (1, 0x80,
    // 0xFE).
    const bool transparent = at % 5 == 0;
    icon.pixels.push_back(transparent ? colours::kBlack : Rgb(at & 0xFF, 0x80, 0xFF - at));
    icon.mask.push_back(transparent ? 1 : 0);
  }
  set.AddImage(icon);
  // The icon goes over in two forms: drawn onto a white bitmap for programs that know no
  // transparency, and as set and index, from which the PNG takes its mask.
  Bitmap onWhite(16, 16);
  set.CopyImageToBitmap(0, onWhite);
  desktop.PutClipboardIcon(onWhite, set, 0);

  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(kIconMimeType));
  // The same bytes stand under both types, so another program that reads PNG gets the transparency
  // as well.
  EXPECT_EQ(data->data(QStringLiteral("image/png")), data->data(kIconMimeType));
  // Programs that read only bitmaps get the white where the icon is transparent.
  const QImage image = QApplication::clipboard()->image();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(image.pixel(1, 0), qRgb(1, 0x80, 0xFE));
  const QImage png = QImage::fromData(data->data(kIconMimeType), "PNG");
  ASSERT_EQ(png.size(), QSize(16, 16));
  // Alpha 0 over the stored black. The colour under a transparent pixel has to survive, because
  // the loop below compares the colours of all 256 pixels, transparent ones included.
  EXPECT_EQ(png.pixel(0, 0), qRgba(0, 0, 0, 0));
  EXPECT_EQ(png.pixel(1, 0), qRgba(1, 0x80, 0xFE, 0xFF));

  EXPECT_TRUE(desktop.ClipboardHasBitmap());
  const std::optional<Picture> back = desktop.ReadClipboardIcon();
  ASSERT_TRUE(back.has_value());
  ASSERT_NE(back->Rgba(), nullptr);
  for (std::size_t at = 0; at < 256; ++at) {
    // Mask and alpha run in opposite directions: mask 1 is transparent and becomes alpha 0, mask 0
    // is opaque and becomes 255.
    EXPECT_EQ(back->Rgba()->alpha[at], icon.mask[at] ? 0 : 255) << at;
    EXPECT_EQ(back->Rgba()->colours[at], icon.pixels[at]) << at;
  }
}

// Bytes under the program's own type that are no PNG, and a clipboard without the type: Paste
// reads the other formats as before.
TEST(QtDesktopClipboard, OnlyAPngUnderTheOwnTypeIsTakenAsTheIcon) {
  QtDesktop desktop = MakeDesktop();
  auto* data = new QMimeData;
  QImage gif(2, 2, QImage::Format_RGB32);
  gif.fill(qRgb(0x10, 0x20, 0x30));
  data->setImageData(gif);
  // The type is present but its bytes do not start as a PNG does, so the type's name alone must
  // not be enough. The result is an empty optional, not an error, and that lets Paste go on to the
  // plain image set above.
  data->setData(kIconMimeType, QByteArray("GIF89a not a PNG"));
  QApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(desktop.ClipboardHasBitmap());
  EXPECT_FALSE(desktop.ReadClipboardIcon().has_value());
  EXPECT_EQ(desktop.ReadClipboardBitmap().ToBitmap().Pixel(1, 1), Rgb(0x10, 0x20, 0x30));

  // setImage replaces the whole clipboard content, so the program's own type is gone as well.
  QApplication::clipboard()->setImage(gif);
  EXPECT_FALSE(desktop.ReadClipboardIcon().has_value());
  EXPECT_EQ(DecodeIconPng(QByteArray()), std::nullopt);
}

TEST(QtDesktopFileDialogs, QtsOwnButtonsSpeakJapaneseWhenTheLocaleDoesOrIsUnset) {
  // A string_view must not be built from a null pointer, which getenv returns for an unset
  // variable. Unset and empty therefore count as the same.
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string_view(value == nullptr ? "" : value);
  };
  const bool japanese =
      WantsJapaneseQtTexts(variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"));
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  QStringList buttons;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
      buttons << button->text();
    }
    dialog->reject();
  });
  EXPECT_EQ(desktop.ChooseIconSetToOpen(), std::nullopt);
  // The other tests meet Qt's untranslated texts.
  if (QTranslator* translator = InstallQtTranslations()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  // The comparison works both ways: the Japanese text must be there for a Japanese or unset locale
  // and must be missing for any other.
  EXPECT_EQ(buttons.contains(QStringLiteral("キャンセル")), japanese)
      << buttons.join(u' ').toStdString();
}

TEST(QtDesktopFileDialogs, IconSetDialogsFilterCmpAndAddTheExtension) {
  QTemporaryDir directory;
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  const QString existing = directory.filePath(QStringLiteral("icons.cmp"));
  // Creates an empty file; the temporary QFile closes it at the end of the statement.
  QFile(existing).open(QIODevice::WriteOnly);

  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Quenlar用ｱｲｺﾝﾌｧｲﾙ (*.cmp)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("cmp"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Without this option Qt's dialog would ask its own question when an existing file is chosen,
    // and the driver would report a box that nobody expected.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->selectFile(existing);  // replaced without a question
    // QFileDialog declares accept() protected, while QDialog has it public. Called through the
    // base class, the virtual call still reaches the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(desktop.ChooseIconSetToSave({}), existing.toStdString());

  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Quenlar用ｱｲｺﾝﾌｧｲﾙ (*.cmp)")});
    // The name has no extension and no such file exists. The default suffix turns it into
    // typed.cmp, and the open dialog returns the path without insisting that the file is there.
    dialog->selectFile(directory.filePath(QStringLiteral("typed")));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(desktop.ChooseIconSetToOpen(),
            directory.filePath(QStringLiteral("typed.cmp")).toStdString());

  driver.Expect<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(desktop.ChooseIconSetToOpen(), std::nullopt);
}

// The save dialog starts in the folder of the file it is given, its name typed in: Enter writes
// that file again.
TEST(QtDesktopFileDialogs, SaveDialogStartsAtTheFileItIsGiven) {
  QTemporaryDir directory;
  QDir(directory.path()).mkdir(QStringLiteral("work"));
  const QString current = directory.filePath(QStringLiteral("work/mine.cmp"));
  QFile(current).open(QIODevice::WriteOnly);
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->directory().absolutePath(), directory.filePath(QStringLiteral("work")));
    // "fileNameEdit" is the object name Qt gives the name field in its own dialog; it exists only
    // when the native dialog is off.
    const auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text(), QStringLiteral("mine.cmp"));
    // The key goes to whichever widget has the focus, so this also checks that Enter works
    // straight away, without a click into the name field.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(desktop.ChooseIconSetToSave(current.toStdString()), current.toStdString());
  EXPECT_TRUE(driver.Done());
}

// The preview of the file the dialog starts at comes once the dialog is up.
void WaitForPreview(const QLabel* preview) {
  // Pumps events until the label has a picture or 2 seconds have passed. It reports nothing on a
  // timeout, so the caller has to check the pixmap itself. The limit stays below the driver's 5
  // seconds, and should the driver's timer fire meanwhile, Poll leaves this dialog alone because
  // it is the one being handled.
  QElapsedTimer clock;
  clock.start();
  while (preview->pixmap().isNull() && clock.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

// The picture dialog's preview settings for transparency mode `mode` over the button face.
ImportSettings PreviewSettings(int mode) {
  return ImportSettings{TransparencyModePixel(mode), colours::kMatte};
}

// The tests refer to these by position: 0 is the filter selected at first, 1 the one that lists
// PNG files. Text and order must match the dialog's own list exactly.
const QStringList kPictureFilters = {
    QStringLiteral("ビットマップ (*.bmp)"),
    QStringLiteral(
        "画像ファイル (*.png *.ico *.svg *.gif *.jpg *.jpeg *.webp *.tif *.tiff *.tga *.bmp)"),
    QStringLiteral("すべてのファイル (*)")};

TEST(QtDesktopFileDialogs, PictureDialogStartsAtTheLastFileAndPreviewsIt) {
  QTemporaryDir directory;
  const QString picture = directory.filePath(QStringLiteral("red.bmp"));
  // One colour throughout, so the preview's middle is red however the 4 x 4 pixels are stretched.
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(qRgb(0xFF, 0, 0));
  WriteBitmapFile(picture, red);

  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->nameFilters(), kPictureFilters);
    EXPECT_EQ(dialog->selectedNameFilter(), kPictureFilters[0]);
    // The file list's columns are whole beside the preview: each as wide as its contents.
    EXPECT_GE(dialog->width(), 900);
    const auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    for (int column = 0; column < files->header()->count(); ++column) {
      // The sections follow their contents, so this mode is checked instead of widths in pixels,
      // which depend on the font.
      EXPECT_EQ(files->header()->sectionResizeMode(column), QHeaderView::ResizeToContents);
    }
    dialog->selectFile(picture);
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(5)), picture.toStdString());

  // The same QtDesktop is used again: the file accepted above is what this second dialog starts
  // at, with nothing selected by the test.
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->selectedFiles(), QStringList{picture});
    auto* preview = dialog->findChild<QLabel*>(QStringLiteral("PicturePreview"));
    ASSERT_NE(preview, nullptr);
    WaitForPreview(preview);
    const QImage shown = preview->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0xFF, 0, 0));
    dialog->reject();
  });
  EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(5)), std::nullopt);
  // Cancelling the second dialog does not clear the remembered file.
  EXPECT_EQ(desktop.LastPictureFile(), picture);
}

// The dialog comes back with the filter chosen last; its preview shows a picture with
// transparency on a checkerboard, stretched onto 16 x 16 as the import stretches it, also for a
// name typed into the dialog.
TEST(QtDesktopFileDialogs, PictureDialogKeepsTheFilterAndPreviewsTransparency) {
  QTemporaryDir directory;
  // 32 x 32: the left half transparent, the right half half-transparent blue over the top half and
  // opaque green below.
  QImage picture(32, 32, QImage::Format_ARGB32);
  // The edges between the areas lie at 16, an even number, so when 32 pixels shrink to 16 no icon
  // pixel straddles two areas.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      picture.setPixel(x, y,
                       x < 16   ? qRgba(0, 0, 0, 0)
                       : y < 16 ? qRgba(0, 0, 255, 128)
                                : qRgba(0, 255, 0, 255));
    }
  }
  const QString path = directory.filePath(QStringLiteral("shape.png"));
  ASSERT_TRUE(picture.save(path, "PNG"));

  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  // Used for the typed name and again for the file a dialog starts at. The expected blue comes
  // from blending at alpha 128 of 255: red and green are 240 * 127 / 255 = 119.5, rounded to 0x78,
  // and blue is 128 + 119.5 = 247.5, rounded to 0xF8.
  const auto checkPreview = [](QFileDialog* dialog) {
    auto* preview = dialog->findChild<QLabel*>(QStringLiteral("PicturePreview"));
    ASSERT_NE(preview, nullptr);
    WaitForPreview(preview);
    // In RGB32 every pixel reads back with alpha 0xFF, as qRgb builds its values, so the two can
    // be compared directly.
    const QImage shown = preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    // The 16 x 16 icon is shown eight times enlarged: (100,20) lies in icon pixel (12,2), in the
    // blue area, and (100,100) in (12,12), in the green one. (1,1) and (5,1) both lie in icon
    // pixel (0,0), so a difference between them can come only from the board behind it.
    ASSERT_EQ(shown.size(), QSize(128, 128));
    // The transparent half shows the board: both of its shades.
    EXPECT_NE(shown.pixel(1, 1), shown.pixel(5, 1));
    // Half-transparent blue over the button face #F0F0F0; green as it is.
    EXPECT_EQ(shown.pixel(100, 20), qRgb(0x78, 0x78, 0xF8));
    EXPECT_EQ(shown.pixel(100, 100), qRgb(0, 0xFF, 0));
  };
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    dialog->setDirectory(directory.path());
    dialog->selectNameFilter(kPictureFilters[1]);
    auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(typed, nullptr);
    // Real key presses, not selectFile, so that the preview has to follow the text of the name
    // field.
    QTest::keyClicks(typed, QStringLiteral("shape.png"));
    checkPreview(dialog);
    dialog->reject();
  });
  EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(1)), std::nullopt);
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    // The filter was kept although the previous dialog was cancelled.
    EXPECT_EQ(dialog->selectedNameFilter(), kPictureFilters[1]);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(1)), path.toStdString());
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    checkPreview(dialog);
    dialog->reject();
  });
  EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(1)), std::nullopt);
}

// A file larger than the preview's bound (2 GB, sparse: a header, then a hole) has no preview,
// and the dialog that starts at it comes up at once.
// The preview shows what the import takes, the transparency mode included: a 1 x 1 green PNG is
// all transparent in bottom-left mode, and whole in mode 4 (its position is asked only after the
// dialog) and in mode 5.
TEST(QtDesktopFileDialogs, PictureDialogPreviewsTheTransparencyMode) {
  QTemporaryDir directory;
  QImage green(1, 1, QImage::Format_RGB32);
  green.fill(qRgb(0, 0xFF, 0));
  const QString path = directory.filePath(QStringLiteral("green.png"));
  ASSERT_TRUE(green.save(path, "PNG"));

  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
  });
  // Accepting the file once makes it the last picture, so each dialog in the loop starts at it and
  // previews it without a selection.
  ASSERT_EQ(desktop.ChoosePictureFile(PreviewSettings(1)), path.toStdString());
  // In mode 1 the bottom-left pixel sets the transparent colour. In a 1 x 1 picture that is the
  // only pixel, so all of the green disappears.
  for (const auto& [mode, whole] : {std::pair{1, false}, std::pair{4, true}, std::pair{5, true}}) {
    SCOPED_TRACE(mode);
    // The copy "whole = whole" is needed because C++17 does not let a lambda capture a structured
    // binding directly.
    driver.Expect<QFileDialog>([&, whole = whole](QFileDialog* dialog) {
      auto* preview = dialog->findChild<QLabel*>(QStringLiteral("PicturePreview"));
      ASSERT_NE(preview, nullptr);
      WaitForPreview(preview);
      const QImage shown = preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), QSize(128, 128));
      // Two neighbouring board squares, the middle and the far corner: either all four are green
      // or none is, so a picture that covers only part of the preview fails in both cases.
      for (const QPoint at : {QPoint(1, 1), QPoint(5, 1), QPoint(64, 64), QPoint(126, 126)}) {
        EXPECT_EQ(shown.pixel(at) == qRgb(0, 0xFF, 0), whole) << at.x() << "," << at.y();
      }
      if (!whole) {
        EXPECT_NE(shown.pixel(1, 1), shown.pixel(5, 1));  // the board's two shades
      }
      dialog->reject();
    });
    EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(mode)), std::nullopt);
  }
}

TEST(QtDesktopFileDialogs, PictureDialogDoesNotPreviewAHugeFile) {
  QTemporaryDir directory;
  const QString picture = directory.filePath(QStringLiteral("huge.bmp"));
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(qRgb(0xFF, 0, 0));
  WriteBitmapFile(picture, red);
  // Grows the file to 2,147,483,648 bytes without writing them. The valid 4 x 4 bitmap at its
  // start stays, so a preview that did read the file would find a picture to show.
  ASSERT_TRUE(QFile::resize(picture, qint64{1} << 31));

  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectFile(picture);
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_EQ(desktop.ChoosePictureFile(PreviewSettings(5)), picture.toStdString());
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    auto* preview = dialog->findChild<QLabel*>(QStringLiteral("PicturePreview"));
    ASSERT_NE(preview, nullptr);
    // WaitForPreview would spend its full 2 seconds here, since no picture is due. Ten short
    // rounds of events give one that was wrongly started the chance to appear.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(preview->pixmap().isNull());
    dialog->reject();
  });
  EXPECT_EQ(desktop.ChoosePictureFile(PreviewSettings(5)), std::nullopt);
}

// A dialog shows the normal cursor even when it opens while the busy cursor is up, which is back
// once the dialog is closed.
TEST(QtDesktopFileDialogs, DialogsShowTheNormalCursor) {
  QtDesktop desktop = MakeDesktop();
  test::ModalDialogDriver driver;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // One entry for each dialog, noted while it is up. The three actions are queued together and run
  // in the order of the three calls below.
  std::vector<bool> busyWhileUp;
  driver.Expect<QFileDialog>([&](QFileDialog* dialog) {
    busyWhileUp.push_back(QApplication::overrideCursor() != nullptr);
    dialog->reject();
  });
  // QDialog also matches file dialogs and message boxes, so here the order of the queue, not the
  // type, ties the action to the input box.
  driver.Expect<QDialog>([&](QDialog* box) {
    busyWhileUp.push_back(QApplication::overrideCursor() != nullptr);
    box->reject();
  });
  driver.Expect<QMessageBox>([&](QMessageBox* box) {
    busyWhileUp.push_back(QApplication::overrideCursor() != nullptr);
    box->reject();
  });
  desktop.ChoosePictureFile(PreviewSettings(5));
  desktop.InputQuery("caption", "prompt", "text");
  desktop.ConfirmSave();
  EXPECT_TRUE(driver.Done());
  // Comparing with three times false also checks the count, so an action that never ran cannot
  // pass unnoticed.
  EXPECT_EQ(busyWhileUp, std::vector<bool>(3, false));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Override cursors form a stack: this takes off the one set at the start of the test, so that
  // later tests begin without a busy cursor.
  QApplication::restoreOverrideCursor();
}

}  // namespace
}  // namespace tavmiro
