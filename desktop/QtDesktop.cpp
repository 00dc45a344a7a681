#include "desktop/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <new>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/PictureImport.h"
#include "desktop/Checkerboard.h"
#include "desktop/DesktopSetup.h"
#include "desktop/ImageConversion.h"
#include "desktop/InputBox.h"
#include "desktop/PictureDecoders.h"
#include "desktop/QtText.h"
#include "desktop/WindowTexts.h"
#include "storage/PictureFile.h"

namespace tavmiro {
namespace {

// "Description (*.ext)" as Qt writes a filter; a description that already ends with its pattern
// in brackets is taken as it stands.
QString QtFilter(std::string_view name, std::string_view pattern) {
  const QString description = FromUtf8(name);
  const QString bracketed = QStringLiteral("(%1)").arg(FromUtf8(pattern));
  if (description.endsWith(bracketed)) return description;
  return description + QLatin1Char(' ') + bracketed;
}

// Wide enough for the file list's columns and the preview beside them.
constexpr int kPictureDialogWidth = 900;

std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A name typed without an extension gets the default one, as the dialog promises.
QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (QFileInfo(path).suffix().isEmpty()) return path + QLatin1Char('.') + suffix;
  return path;
}

// A modal dialog shows the normal cursor, also when it opens while the window shows the busy one:
// the override cursors are taken down while the dialog is up and put back after it.
class NormalCursor {
 public:
  NormalCursor() {
    while (const QCursor* cursor = QApplication::overrideCursor()) {
      saved_.push_back(*cursor);
      QApplication::restoreOverrideCursor();
    }
  }
  ~NormalCursor() {
    for (auto cursor = saved_.rbegin(); cursor != saved_.rend(); ++cursor) {
      QApplication::setOverrideCursor(*cursor);
    }
  }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;

 private:
  std::vector<QCursor> saved_;
};

// The picture dialog's preview: the selected or typed file, read as the import reads it (bitmap
// files by the program's own reader, other formats by the platform's) and taken as the import
// takes it (TakePicture, with the transparency mode's pixel and the matte), shown enlarged
// without smoothing on a checkerboard: the pixels the import makes transparent show the board.
// Bounded work: a file is read only once the dialog has handled its events (a zero timer, the
// latest path wins), and files larger than kMaxBytes have no preview: reading one through
// (run-length or 1-bit data) could hold up the dialog.
class PicturePreview : public QLabel {
 public:
  static constexpr int kSide = 128;
  static constexpr int kCheckerSide = 4;
  static constexpr qint64 kMaxBytes = 64 << 20;

  PicturePreview(const ImportSettings& settings, QWidget* parent)
      : QLabel(parent), settings_(settings) {
    setObjectName(QStringLiteral("PicturePreview"));
    setFixedSize(kSide + 8, kSide + 8);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
  }

  // Shows the file once the events waiting now are handled.
  void ShowLater(const QString& path) {
    pending_ = path;
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      scheduled_ = false;
      ShowFile(pending_);
    });
  }

  void ShowFile(const QString& path) {
    setPixmap(QPixmap());
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxBytes) return;
    try {
      const Picture picture = LoadPictureFile(LocalPath(path), DecodePictureWithQt);
      if (picture.Empty()) return;
      setPixmap(QPixmap::fromImage(PreviewImage(picture)));
    } catch (const Error&) {
      // A file the readers refuse has no preview; choosing it reports the error.
    } catch (const std::bad_alloc&) {
    }
  }

 private:
  QImage PreviewImage(const Picture& picture) const {
    const MaskedBitmap icon = TakePicture(picture, kImportSide, kImportSide, settings_);
    constexpr int kScale = kSide / kImportSide;
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kSide; ++x) {
        const int column = x / kScale;
        const int row = y / kScale;
        const Colour colour = icon.image.Pixel(column, row);
        line[x] = icon.mask.Pixel(column, row) == colours::kWhite
                      ? CheckerboardColour(x, y, kCheckerSide)
                      : qRgb(Red(colour), Green(colour), Blue(colour));
      }
    }
    return image;
  }

  ImportSettings settings_;
  QString pending_;
  bool scheduled_ = false;
};

}  // namespace

QtDesktop::QtDesktop(QWidget* parent, SlotListAccess slotList)
    : parent_(parent), slotList_(std::move(slotList)) {}

QtDesktop::~QtDesktop() = default;

std::optional<std::string> QtDesktop::RunIconSetDialog(bool save) {
  InstallQtTranslations();
  QFileDialog dialog(parent_);
  dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A typed name need not exist when opening: the open command reports it.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QtFilter(texts::kIconSetFilterName, texts::kIconSetFilterPattern));
  dialog.setDefaultSuffix(FromUtf8(texts::kIconSetDefaultSuffix));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, !useNativeDialogs_);
  if (!lastIconSetDirectory_.isEmpty()) dialog.setDirectory(lastIconSetDirectory_);
  const NormalCursor normal;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = WithDefaultSuffix(dialog.selectedFiles().constFirst(),
                                           FromUtf8(texts::kIconSetDefaultSuffix));
  lastIconSetDirectory_ = QFileInfo(chosen).absolutePath();
  return LocalPath(chosen);
}

std::optional<std::string> QtDesktop::ChooseIconSetToOpen() {
  return RunIconSetDialog(false);
}

std::optional<std::string> QtDesktop::ChooseIconSetToSave() {
  return RunIconSetDialog(true);
}

std::optional<std::string> QtDesktop::ChoosePictureFile(const ImportSettings& settings) {
  InstallQtTranslations();
  QFileDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QtFilter(texts::kPictureFilterName, texts::kPictureFilterPattern),
                         QtFilter(texts::kImageFilterName, texts::kImageFilterPattern),
                         QtFilter(texts::kAllFilesFilterName, texts::kAllFilesFilterPattern)});
  if (!lastPictureFilter_.isEmpty()) dialog.selectNameFilter(lastPictureFilter_);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the preview needs Qt's dialog
  if (!lastPictureFile_.isEmpty()) {
    dialog.setDirectory(QFileInfo(lastPictureFile_).absolutePath());
    dialog.selectFile(lastPictureFile_);
  }
  auto* preview = new PicturePreview(settings, &dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::ShowLater);
  // A typed name is previewed too, relative to the folder shown.
  if (auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    QObject::connect(typed, &QLineEdit::textEdited, preview,
                     [&dialog, preview](const QString& text) {
                       if (!text.isEmpty())
                         preview->ShowLater(dialog.directory().absoluteFilePath(text));
                     });
  }
  // Every column of the file list whole beside the preview: size, type and date are not cut.
  if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    files->header()->setStretchLastSection(false);
  }
  dialog.resize(std::max(dialog.sizeHint().width(), kPictureDialogWidth),
                dialog.sizeHint().height());
  // The last file's preview comes once the dialog is up, never before it.
  if (!lastPictureFile_.isEmpty()) preview->ShowLater(lastPictureFile_);
  const NormalCursor normal;
  const int result = dialog.exec();
  lastPictureFilter_ = dialog.selectedNameFilter();
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  lastPictureFile_ = dialog.selectedFiles().constFirst();
  return LocalPath(lastPictureFile_);
}

std::optional<std::string> QtDesktop::InputQuery(std::string_view caption, std::string_view prompt,
                                                 std::string_view text) {
  InstallQtTranslations();
  const NormalCursor normal;
  const std::optional<QString> answer =
      tavmiro::InputQuery(parent_, FromUtf8(caption), FromUtf8(prompt), FromUtf8(text));
  if (!answer) return std::nullopt;
  return answer->toStdString();
}

SaveAnswer QtDesktop::ConfirmSave() {
  InstallQtTranslations();
  QMessageBox box(QMessageBox::Question, FromUtf8(texts::kConfirmCaption),
                  FromUtf8(texts::kConfirmSaveText), QMessageBox::NoButton, parent_);
  box.setObjectName(QStringLiteral("ConfirmSaveBox"));
  QPushButton* yes = box.addButton(FromUtf8(texts::kConfirmYes), QMessageBox::YesRole);
  QPushButton* no = box.addButton(FromUtf8(texts::kConfirmNo), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(FromUtf8(texts::kConfirmCancel), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);  // also the close box: leaving the prompt loses nothing
  const NormalCursor normal;
  box.exec();
  if (box.clickedButton() == yes) return SaveAnswer::Save;
  if (box.clickedButton() == no) return SaveAnswer::DontSave;
  return SaveAnswer::Cancel;
}

std::optional<IconCanvas> QtDesktop::EditIconCanvas(const IconCanvas& canvas,
                                                    std::string_view slotCaption) {
  if (!runIconEditor_) return std::nullopt;
  return runIconEditor_(canvas, slotCaption);
}

int QtDesktop::SelectedSlot() {
  return slotList_.selectedSlot ? slotList_.selectedSlot() : -1;
}

void QtDesktop::SelectSlot(int slot) {
  if (slotList_.select) slotList_.select(slot);
}

void QtDesktop::RefreshSlotList() {
  if (slotList_.refresh) slotList_.refresh();
}

bool QtDesktop::ClipboardHasBitmap() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && (data->hasImage() || data->hasFormat(QStringLiteral("image/png")));
}

Picture QtDesktop::ReadClipboardBitmap() {
  // A PNG keeps its alpha exactly; Qt's own image of the clipboard is the fallback.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data != nullptr && data->hasFormat(QStringLiteral("image/png"))) {
    if (const std::optional<QImage> image =
            ReadAllowedImage(data->data(QStringLiteral("image/png")), "clipboard.png")) {
      return PictureFromClipboardImage(*image);
    }
  }
  return PictureFromClipboardImage(QApplication::clipboard()->image());
}

void QtDesktop::PutClipboardBitmap(const Bitmap& bitmap) {
  // setImage replaces whatever the clipboard held; Qt offers the image as PNG and BMP.
  QApplication::clipboard()->setImage(ImageFromBitmap(bitmap));
}

std::optional<Picture> QtDesktop::DecodePicture(const ByteSource& source,
                                                std::string_view fileName) {
  return DecodePictureWithQt(source, fileName);
}

Picture PictureFromClipboardImage(const QImage& image) {
  if (image.isNull()) throw EClipboardError(std::string(messages::kUnsupportedClipboardData));
  if (image.hasAlphaChannel()) return PictureWithAlpha(image);
  return PictureFromImage(image);
}

}  // namespace tavmiro
