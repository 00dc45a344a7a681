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
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "desktop/DesktopSetup.h"
#include "desktop/ImageConversion.h"
#include "desktop/InputBox.h"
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

// The picture dialog's preview: the selected bitmap file, read by the program's own reader and
// drawn without smoothing into a square beside the file list. Files larger than kMaxBytes have no
// preview: reading one through (run-length or 1-bit data) could hold up the dialog.
class PicturePreview : public QLabel {
 public:
  static constexpr int kSide = 128;
  static constexpr qint64 kMaxBytes = 64 << 20;

  explicit PicturePreview(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("PicturePreview"));
    setFixedSize(kSide + 8, kSide + 8);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
  }

  void ShowFile(const QString& path) {
    setPixmap(QPixmap());
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxBytes) return;
    try {
      const Picture picture = LoadPictureFile(LocalPath(path));
      if (picture.Empty()) return;
      // Keep the aspect ratio inside the square; the stretch reads only the pixels it shows.
      const double scale =
          std::min(double(kSide) / picture.Width(), double(kSide) / picture.Height());
      const int width = std::clamp(int(picture.Width() * scale), 1, kSide);
      const int height = std::clamp(int(picture.Height() * scale), 1, kSide);
      Bitmap preview(width, height);
      preview.StretchDraw(Rect{0, 0, width, height}, picture);
      setPixmap(QPixmap::fromImage(ImageFromBitmap(preview)));
    } catch (const Error&) {
      // A file the reader refuses has no preview; choosing it reports the error.
    }
  }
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

std::optional<std::string> QtDesktop::ChoosePictureFile() {
  InstallQtTranslations();
  QFileDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QtFilter(texts::kPictureFilterName, texts::kPictureFilterPattern));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the preview needs Qt's dialog
  if (!lastPictureFile_.isEmpty()) {
    dialog.setDirectory(QFileInfo(lastPictureFile_).absolutePath());
    dialog.selectFile(lastPictureFile_);
  }
  auto* preview = new PicturePreview(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::ShowFile);
  // Every column of the file list whole beside the preview: size, type and date are not cut.
  if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    files->header()->setStretchLastSection(false);
  }
  dialog.resize(std::max(dialog.sizeHint().width(), kPictureDialogWidth),
                dialog.sizeHint().height());
  // The last file's preview comes once the dialog is up, never before it.
  if (!lastPictureFile_.isEmpty()) {
    QTimer::singleShot(0, preview, [preview, last = lastPictureFile_] { preview->ShowFile(last); });
  }
  const NormalCursor normal;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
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
  return data != nullptr && data->hasImage();
}

Picture QtDesktop::ReadClipboardBitmap() {
  return PictureFromClipboardImage(QApplication::clipboard()->image());
}

void QtDesktop::PutClipboardBitmap(const Bitmap& bitmap) {
  // setImage replaces whatever the clipboard held; Qt offers the image as PNG and BMP.
  QApplication::clipboard()->setImage(ImageFromBitmap(bitmap));
}

Picture PictureFromClipboardImage(const QImage& image) {
  if (image.isNull()) throw EClipboardError(std::string(messages::kUnsupportedClipboardData));
  return PictureFromImage(image);
}

}  // namespace tavmiro
