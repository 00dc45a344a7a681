#include "desktop/QtDesktop.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/ImageBudget.h"
#include "base/Messages.h"
#include "commands/PictureImport.h"
#include "desktop/Checkerboard.h"
#include "desktop/DesktopSetup.h"
#include "desktop/IconClipboard.h"
#include "desktop/InputBox.h"
#include "desktop/QuestionBox.h"
#include "desktop/WindowTexts.h"
#include "pictures/ImageConversion.h"
#include "pictures/PictureReaders.h"
#include "pictures/QtText.h"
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
      const Picture picture = LoadPictureFile(LocalPath(path), ReadPictureWithQt);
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

// Qt 6.4 tells the size of an offer only once it has read the whole transfer: an offer larger
// than this is let go as soon as it has arrived, before any reader looks at it.
constexpr qsizetype kMaxClipboardOfferBytes = qsizetype{64} << 20;

const QString kPngOffer = QStringLiteral("image/png");

bool IsPictureOffer(const QString& format) {
  return format.startsWith(QLatin1String("image/"));
}

// The bytes offered in one format. EImageTooLarge "イメージが大きすぎます" past the bound (the
// bytes go with the error).
QByteArray ReadOffer(const QMimeData& data, const QString& format) {
  QByteArray bytes = data.data(format);
  if (bytes.size() > kMaxClipboardOfferBytes) {
    throw EImageTooLarge(std::string(messages::kImageTooLargeUnsized));
  }
  return bytes;
}

// Bitmap files are not among the allowed readers' formats (files have our own reader); on the
// clipboard Qt's reader takes them, bounded as the others are before it decodes.
std::optional<QImage> ReadBitmapOffer(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  const QSize size = reader.size();
  if (!size.isValid()) return std::nullopt;
  if (DecodedImageBytes(static_cast<std::uint64_t>(size.width()),
                        static_cast<std::uint64_t>(size.height()), 1) > kQtPictureBudget) {
    throw EImageTooLarge(messages::Format(
        messages::kImageTooLarge,
        {std::to_string(size.width()), std::to_string(size.height()), std::to_string(1)}));
  }
  QImage image;
  if (!reader.read(&image)) return std::nullopt;
  return image;
}

// The first offered picture that a reader takes: PNG first (it keeps its alpha exactly), then
// the other picture formats in the order offered. Qt's own image of an offer would read the
// transfer unbounded and decode it with any reader Qt has.
std::optional<QImage> ReadOfferedImage(const QMimeData& data) {
  QStringList formats;
  if (data.hasFormat(kPngOffer)) formats << kPngOffer;
  for (const QString& format : data.formats()) {
    if (IsPictureOffer(format) && format != kPngOffer) formats << format;
  }
  for (const QString& format : formats) {
    const QByteArray bytes = ReadOffer(data, format);
    if (bytes.startsWith("BM")) {
      if (std::optional<QImage> image = ReadBitmapOffer(bytes)) return image;
      continue;
    }
    const QString name = QStringLiteral("clipboard.") + format.mid(format.indexOf('/') + 1);
    if (std::optional<QImage> image = ReadAllowedImage(bytes, name.toStdString())) return image;
  }
  return std::nullopt;
}

bool HasPictureOffer(const QMimeData& data) {
  const QStringList formats = data.formats();
  return std::any_of(formats.begin(), formats.end(), IsPictureOffer);
}

}  // namespace

QtDesktop::QtDesktop(QWidget* parent, SlotListAccess slotList)
    : parent_(parent), slotList_(std::move(slotList)) {}

QtDesktop::~QtDesktop() = default;

std::optional<std::string> QtDesktop::RunIconSetDialog(bool save, const std::string& startFile) {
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
  if (!startFile.empty()) {
    // The file the user works on: Enter writes it again.
    const QFileInfo start(QFile::decodeName(QByteArray::fromStdString(startFile)));
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  } else if (!lastIconSetDirectory_.isEmpty()) {
    dialog.setDirectory(lastIconSetDirectory_);
  }
  const NormalCursor normal;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = WithDefaultSuffix(dialog.selectedFiles().constFirst(),
                                           FromUtf8(texts::kIconSetDefaultSuffix));
  lastIconSetDirectory_ = QFileInfo(chosen).absolutePath();
  return LocalPath(chosen);
}

std::optional<std::string> QtDesktop::ChooseIconSetToOpen() {
  return RunIconSetDialog(false, {});
}

std::optional<std::string> QtDesktop::ChooseIconSetToSave(const std::string& startFile) {
  return RunIconSetDialog(true, startFile);
}

bool QtDesktop::ConfirmOverwriteChangedFile(const std::string& fullPath) {
  const NormalCursor normal;
  const QString text =
      FromUtf8(texts::kChangedOnDiskText)
          .replace(QStringLiteral("%s"), QFile::decodeName(QByteArray::fromStdString(fullPath)));
  // いいえ is the default and Escape: a hasty Enter keeps the other program's change.
  return AskQuestion(parent_, QStringLiteral("ChangedOnDiskBox"), text,
                     {false, Answer::kNo, Answer::kNo}) == Answer::kYes;
}

std::optional<std::string> QtDesktop::ChoosePictureFile(const ImportSettings& settings) {
  InstallQtTranslations();
  QFileDialog dialog(parent_);
  dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QtFilter(texts::kImageFilterName, texts::kImageFilterPattern),
                         QtFilter(texts::kPictureFilterName, texts::kPictureFilterPattern),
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
  const NormalCursor normal;
  // Escape and the close box cancel: leaving the prompt loses nothing.
  return AnswerAs(
      AskQuestion(parent_, QStringLiteral("ConfirmSaveBox"), FromUtf8(texts::kConfirmSaveText),
                  {true, Answer::kYes, Answer::kCancel}),
      SaveAnswer::Save, SaveAnswer::DontSave, SaveAnswer::Cancel);
}

RestoreAnswer QtDesktop::AskToRestore(const std::string& file, std::string_view stepTime) {
  const NormalCursor normal;
  const QString name = file.empty() ? FromUtf8(texts::kRestoreNoName)
                                    : QFile::decodeName(QByteArray::fromStdString(file));
  const QString text = FromUtf8(texts::kRestoreText) + QStringLiteral("\n\n") + name +
                       QLatin1Char('\n') + FromUtf8(stepTime);
  // Escape and the close box decide nothing: the recovery file waits for the next start.
  return AnswerAs(AskQuestion(parent_, QStringLiteral("RestoreBox"), text,
                              {false, Answer::kYes, Answer::kCancel}),
                  RestoreAnswer::Restore, RestoreAnswer::Discard, RestoreAnswer::Later);
}

std::optional<IconCanvas> QtDesktop::EditIconCanvas(const IconCanvas& canvas,
                                                    std::string_view slotCaption) {
  if (!runIconEditor_) return std::nullopt;
  return runIconEditor_(canvas, slotCaption);
}

std::optional<std::vector<SourceIcon>> QtDesktop::ChooseIconsToTake(const TImageList& current,
                                                                    const SlotCatalogue& captions) {
  if (!runTakeDialog_) return std::nullopt;
  return runTakeDialog_(current, captions);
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
  return data != nullptr && (OffersPicture(*data) || data->hasFormat(kIconMimeType));
}

Picture QtDesktop::ReadClipboardBitmap() {
  return ReadOfferedPicture(QApplication::clipboard()->mimeData());
}

void QtDesktop::PutClipboardBitmap(const Bitmap& bitmap) {
  // setImage replaces whatever the clipboard held; Qt offers the image as PNG and BMP.
  QApplication::clipboard()->setImage(ImageFromBitmap(bitmap));
}

void QtDesktop::PutClipboardIcon(const Bitmap& onWhite, const TImageList& set, int slot) {
  auto* data = new QMimeData;
  // Programs that read only bitmaps get the icon on white: Qt offers the image as BMP and the
  // like.
  data->setImageData(ImageFromBitmap(onWhite));
  // Bytes set for a type win over Qt's own conversion of the image: image/png is the icon with
  // its transparency.
  const QByteArray png = EncodeIconPng(ImageFromImageList(set, slot));
  data->setData(kPngOffer, png);
  data->setData(kIconMimeType, png);
  QApplication::clipboard()->setMimeData(data);
}

std::optional<Picture> QtDesktop::ReadClipboardIcon() {
  return ReadOfferedIcon(QApplication::clipboard()->mimeData());
}

std::optional<Picture> ReadOfferedIcon(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(kIconMimeType)) return std::nullopt;
  const std::optional<QImage> icon = DecodeIconPng(ReadOffer(*data, kIconMimeType));
  // Bytes under our type that are no icon of ours: Paste reads the other formats instead.
  if (!icon) return std::nullopt;
  return PictureFromImageWithAlpha(*icon);
}

Picture PictureFromClipboardImage(const QImage& image) {
  if (image.isNull()) throw EClipboardError(std::string(messages::kUnsupportedClipboardData));
  if (image.hasAlphaChannel()) return PictureFromImageWithAlpha(image);
  return PictureFromImageThroughBitmapFile(image);
}

bool OffersPicture(const QMimeData& data) {
  return data.hasImage() || HasPictureOffer(data);
}

Picture ReadOfferedPicture(const QMimeData* data) {
  if (data == nullptr) return PictureFromClipboardImage(QImage());
  if (const std::optional<QImage> image = ReadOfferedImage(*data)) {
    return PictureFromClipboardImage(*image);
  }
  // No picture format on offer: an image this program made itself (Copy, a drag inside it),
  // which Qt hands back as it is, without a transfer or a reader.
  if (HasPictureOffer(*data)) {
    throw EClipboardError(std::string(messages::kUnsupportedClipboardData));
  }
  return PictureFromClipboardImage(qvariant_cast<QImage>(data->imageData()));
}

}  // namespace tavmiro
