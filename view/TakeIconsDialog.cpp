/*
 * Lets the user compare the current icon set with a theme or a set file and pick the slots to take
 * over. A chosen theme is rendered slot by slot on one worker thread, whose results are queued
 * back to the window's thread; a set file is read directly there. Both ways end in ShowIcon, which
 * fills a row and decides whether it gets a check box. Stopping a job joins the thread and changes
 * the job number, so results still in the queue are ignored. Row index, slot number and index into
 * icons_ are the same number throughout.
 */
#include "view/TakeIconsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Errors.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "commands/ReservedNames.h"
#include "desktop/Checkerboard.h"
#include "desktop/ErrorBox.h"
#include "desktop/WindowTexts.h"
#include "pictures/ImageConversion.h"
#include "pictures/PictureReaders.h"
#include "pictures/QtText.h"
#include "resources/Resources.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"
#include "themes/IconThemes.h"

namespace tavmiro {
namespace {

constexpr int kSide = 16;
// With this gap a cell is 16 + 4 + 32 = 52 pixels wide and 32 high.
constexpr int kGap = 4;
// The icon at 1x beside it at 2x.
const QSize kCellSize(kSide + kGap + 2 * kSide, 2 * kSide);
constexpr int kCheckerSide = 4;
// A job shorter than this shows no progress bar.
constexpr int kProgressDelayMs = 250;
// Where a row keeps its slot number.
constexpr int kSlotRole = Qt::UserRole;
// Where a source item keeps its theme's name; the set file item has none.
constexpr int kThemeRole = Qt::UserRole;

// A mask pixel that is not black makes the picture transparent there. The conversion to ARGB32
// comes first because setPixel then takes a full colour value with alpha. The loop runs over the
// picture's size, so the mask must cover at least that.
QImage ImageOf(const MaskedBitmap& picture) {
  QImage image = ImageFromBitmap(picture.image).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (picture.mask.Pixel(x, y) != colours::kBlack) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return image;
}

// The icon at 16 pixels and at 32, each on the checkerboard.
QPixmap IconCell(const QImage& icon) {
  QPixmap cell(kCellSize);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  // Centred beside the large one: 8 pixels down, 16 high, 8 left below. The large one starts at x
  // = 20 and fills the cell to its right edge.
  const QRect small(0, kSide / 2, kSide, kSide);
  const QRect large(kSide + kGap, 0, 2 * kSide, 2 * kSide);
  for (const QRect& place : {small, large}) {
    FillCheckerboard(painter, place, kCheckerSide);
    // Drawing into a rectangle scales the icon to fit it, which is how the same image serves both
    // sizes.
    painter.drawImage(place, icon);
  }
  return cell;
}

// A slot outside the set counts as not empty, and the range test keeps HasVisiblePixel from being
// asked about it.
bool IsEmptySlot(const TImageList& set, int slot) {
  return slot >= 0 && slot < set.ImageCount() && !set.HasVisiblePixel(slot);
}

// Parts that are missing take no line; with none at all the text is empty and the row has no tool
// tip.
QString ToolTipOf(const SourceIcon& icon) {
  QStringList lines;
  if (!icon.name.empty()) lines << FromUtf8(icon.name);
  if (!icon.file.empty()) lines << FromUtf8(icon.file);
  if (icon.scaled) lines << FromUtf8(texts::kTakeScaled);
  return lines.join(QLatin1Char('\n'));
}

// Fills the markers in the translated text: a count of 12 out of 40 turns "%d/%d" into "12/40".
// The text has to contain the markers exactly so, since replace leaves anything else alone.
QString ThemeItemText(const std::string& theme, int count, int of) {
  QString text = FromUtf8(texts::kTakeThemeItem);
  return text.replace(QStringLiteral("%s"), FromUtf8(theme))
      .replace(QStringLiteral("%d/%d"), QStringLiteral("%1/%2").arg(count).arg(of));
}

}  // namespace

// icons_ is sized from the member captions_, not from the parameter, which has been moved from by
// then. This relies on captions_ being declared before icons_ in the class.
TakeIconsDialog::TakeIconsDialog(const TImageList& current, std::vector<std::string> captions,
                                 ChooseSetFile chooseSetFile, std::vector<std::string> searchPath,
                                 QWidget* parent)
    : QDialog(parent),
      current_(current),
      captions_(std::move(captions)),
      chooseSetFile_(std::move(chooseSetFile)),
      searchPath_(std::move(searchPath)),
      icons_(captions_.size()) {
  setObjectName(QStringLiteral("TakeIconsDialog"));
  setWindowTitle(FromUtf8(texts::kTakeCaption));

  source_ = new QComboBox(this);
  source_->setObjectName(QStringLiteral("Source"));
  source_->setPlaceholderText(FromUtf8(texts::kTakeReadingThemes));
  source_->addItem(FromUtf8(texts::kTakeSetFileItem));
  // No source is current at the start, so the box shows its placeholder text.
  source_->setCurrentIndex(-1);
  source_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // activated comes only from the user's choice, not from setCurrentIndex, so ShowTheme and
  // SourceChosen can set the index without starting another round.
  connect(source_, &QComboBox::activated, this, &TakeIconsDialog::SourceChosen);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setTextVisible(false);
  progress_->hide();
  progressDelay_ = new QTimer(this);
  progressDelay_->setSingleShot(true);
  progressDelay_->setInterval(kProgressDelayMs);
  connect(progressDelay_, &QTimer::timeout, this, [this] {
    if (working_) progress_->show();
  });

  auto* sourceLine = new QHBoxLayout;
  sourceLine->addWidget(new QLabel(FromUtf8(texts::kTakeSource), this));
  sourceLine->addWidget(source_, 1);
  sourceLine->addWidget(progress_);

  table_ = new QTreeWidget(this);
  table_->setObjectName(QStringLiteral("Slots"));
  table_->setRootIsDecorated(false);
  table_->setUniformRowHeights(true);
  // Without this the view would shrink the cells to the style's usual small icon size.
  table_->setIconSize(kCellSize);
  table_->setHeaderLabels({FromUtf8(texts::kTakeColumnSlot), FromUtf8(texts::kTakeColumnCaption),
                           FromUtf8(texts::kTakeColumnCurrent),
                           FromUtf8(texts::kTakeColumnSource)});
  BuildRows();
  // Room for the check box beside the widest number, before any row has its check box.
  const int checkBox = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  table_->setColumnWidth(kSlotColumn,
                         checkBox + fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
  // Has to follow BuildRows, as the width is measured from the captions in the rows.
  table_->resizeColumnToContents(kCaptionColumn);
  table_->setColumnWidth(kCurrentColumn, kCellSize.width() + 16);
  table_->header()->setStretchLastSection(true);

  auto* checkButtons = new QHBoxLayout;
  const auto addCheckButton = [&](std::string_view text, void (TakeIconsDialog::*check)()) {
    auto* button = new QPushButton(FromUtf8(text), this);
    // Push buttons in a dialog are auto-default otherwise, and Enter would press the focused one
    // instead of OK.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, check);
    checkButtons->addWidget(button);
  };
  addCheckButton(texts::kTakeCheckAll, &TakeIconsDialog::CheckAll);
  addCheckButton(texts::kTakeCheckNone, &TakeIconsDialog::CheckNone);
  addCheckButton(texts::kTakeCheckEmpty, &TakeIconsDialog::CheckOnlyEmpty);
  checkButtons->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(FromUtf8(texts::kInputOk), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(FromUtf8(texts::kInputCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  checkButtons->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sourceLine);
  layout->addWidget(table_, 1);
  layout->addLayout(checkButtons);
  resize(520, 560);

  // Comes last because the job uses the progress bar and its timer at once, and its results go
  // into the source box.
  ListThemes();
}

// The worker uses members of this object, so it must have ended before they go; destroying a
// std::thread that is still joinable would also end the program.
TakeIconsDialog::~TakeIconsDialog() {
  StopWork();
}

// Rows follow the captions, and the set may have fewer pictures than that; such a row keeps an
// empty current column. No row can be checked until ShowIcon allows it.
void TakeIconsDialog::BuildRows() {
  for (std::size_t row = 0; row < captions_.size(); ++row) {
    const int slot = static_cast<int>(row);
    auto* item = new QTreeWidgetItem(table_);
    item->setText(kSlotColumn, QString::number(slot));
    item->setData(kSlotColumn, kSlotRole, slot);
    item->setText(kCaptionColumn, FromUtf8(captions_[row]));
    if (slot < current_.ImageCount()) {
      item->setIcon(kCurrentColumn, IconCell(ImageFromImageList(current_, slot)));
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
}

// StopWork has to join the old thread before stop_ is cleared, or that thread could miss the
// request and run on. Each start raises job_ twice: the first job gets 2, the next one 4, and
// results carrying 2 are then dropped. With progressSteps 0 the range is 0 to 0, which Qt shows as
// a busy bar.
void TakeIconsDialog::StartWork(int progressSteps, std::function<void(unsigned job)> work) {
  StopWork();
  stop_ = false;
  const unsigned job = ++job_;
  working_ = true;
  progress_->setRange(0, progressSteps);
  progress_->setValue(0);
  progressDelay_->start();
  worker_ = std::thread([this, work = std::move(work), job] {
    // An error must not leave the thread (that would end the program): the window's thread shows
    // it in the error box, as it shows every error.
    try {
      work(job);
    } catch (const Error& error) {
      // The handler for std::bad_alloc has to stand before the one for std::exception, its base
      // class, to be reached.
      ReportFailure(job, error.Message());
    } catch (const std::bad_alloc&) {
      ReportFailure(job, std::string(messages::kOutOfMemory));
    } catch (const std::exception& error) {
      ReportFailure(job, error.what());
    }
  });
}

// Blocks the window's thread until the worker next looks at stop_. After the join nothing more can
// be queued, so raising job_ once makes all that is waiting stale. Does no harm when no thread was
// started.
void TakeIconsDialog::StopWork() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  ++job_;  // whatever the stopped job still handed over is dropped
  working_ = false;
  progressDelay_->stop();
  progress_->hide();
}

void TakeIconsDialog::Deliver(unsigned job, std::function<void()> result) {
  // Queued to the dialog: it runs on the window's thread, and not at all once the dialog is gone.
  QMetaObject::invokeMethod(
      this,
      [this, job, result = std::move(result)] {
        // Compared when the call runs, not when it is queued, so a job stopped in between is
        // caught. Calls run in the order they were queued, which lets a job's last one announce
        // its end.
        if (job == job_) result();
      },
      Qt::QueuedConnection);
}

// The working state ends before the box opens, so no progress bar stays up behind it. Rows
// delivered before the error keep their icons, and the signal for a finished job is not sent.
void TakeIconsDialog::ReportFailure(unsigned job, std::string message) {
  Deliver(job, [this, message = std::move(message)] {
    WorkDone();
    ShowErrorBox(this, message);
  });
}

// For a job that ended by itself. Unlike StopWork it neither joins the thread nor touches job_;
// the finished thread stays joinable until the next StopWork.
void TakeIconsDialog::WorkDone() {
  working_ = false;
  progressDelay_->stop();
  progress_->hide();
}

void TakeIconsDialog::ListThemes() {
  StartWork(0, [this](unsigned job) {
    const themes::IconThemes themes(searchPath_);
    const int of = static_cast<int>(resources::SlotIconNames().size());
    for (const std::string& theme : themes.InstalledThemes()) {
      // Looked at once per theme, so a stop waits for the count in progress at most, and the
      // closing result is not delivered.
      if (stop_) return;
      const int count = CountExactSlots(themes, theme);
      Deliver(job, [this, theme, count, of] {
        // Worked out on the window's thread as each theme arrives: the first goes to 0, the second
        // to 1, and the set file item stays last.
        const int at = source_->count() - 1;  // before the set file item
        source_->insertItem(at, ThemeItemText(theme, count, of), QString::fromStdString(theme));
      });
    }
    Deliver(job, [this] {
      WorkDone();
      source_->setPlaceholderText(FromUtf8(texts::kTakeChooseSource));
      emit themesListed();
    });
  });
}

// An item without theme data is the set file item. A missing chooser counts as a cancelled choice.
// If no file is picked or showing it fails, the box returns to the source before, or to the
// placeholder when previousSource_ is -1.
void TakeIconsDialog::SourceChosen(int index) {
  const QVariant theme = source_->itemData(index, kThemeRole);
  if (theme.isValid()) {
    ShowTheme(theme.toString());
    return;
  }
  const std::optional<std::string> path = chooseSetFile_ ? chooseSetFile_() : std::nullopt;
  const bool shown = path && RunHandler(this, [&] { ShowSetFile(*path); });
  if (shown) {
    previousSource_ = index;
  } else {
    source_->setCurrentIndex(previousSource_);
  }
}

void TakeIconsDialog::ClearSource() {
  std::fill(icons_.begin(), icons_.end(), std::nullopt);
  for (int row = 0; row < table_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = table_->topLevelItem(row);
    item->setIcon(kSourceColumn, QIcon());
    item->setText(kSourceColumn, QString());
    // An invalid value removes the check box altogether; Unchecked would still draw an empty one.
    item->setData(kSlotColumn, Qt::CheckStateRole, QVariant());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    for (int column = 0; column < table_->columnCount(); ++column) item->setToolTip(column, {});
  }
}

// Clearing before the old job is stopped is fine: its results need the window's thread, which is
// busy here until StartWork has made them stale. The worker gets its own copy of the name, since
// it runs on after this returns.
void TakeIconsDialog::ShowTheme(const QString& theme) {
  const int index = source_->findData(theme, kThemeRole);
  if (index >= 0) source_->setCurrentIndex(index);
  previousSource_ = index;
  ClearSource();
  const std::string name = theme.toStdString();
  const int rows = static_cast<int>(captions_.size());
  StartWork(rows, [this, name, rows](unsigned job) {
    const themes::IconThemes themes(searchPath_);
    for (int slot = 0; slot < rows; ++slot) {
      if (stop_) return;
      SourceIcon icon = IconFromTheme(themes, name, slot, {}, ReadIconPictureWithQt);
      Deliver(job, [this, icon = std::move(icon)] {
        ShowIcon(icon);
        // One step per slot, whether or not the theme had a picture, so the bar is full after the
        // last row.
        progress_->setValue(progress_->value() + 1);
      });
    }
    Deliver(job, [this] {
      WorkDone();
      emit sourceShown();
    });
  });
}

// Loading comes first: if it throws, the rows shown and any running job are left as they were. The
// choice in the source box is not touched here; SourceChosen sees to it.
void TakeIconsDialog::ShowSetFile(const std::string& path) {
  TImageList other;
  LoadIconSetFile(path, other, kMainWindowReservedNames);
  StopWork();
  ClearSource();
  for (const SourceIcon& icon : IconsFromSet(other, FullPath(path))) ShowIcon(icon);
  emit sourceShown();
}

// Slots beyond the table are ignored. A source without a picture gets a text instead, and a slot
// the current set lacks gets a preview but no check box: with 40 images in the set, slot 39 can be
// checked and slot 40 cannot.
void TakeIconsDialog::ShowIcon(const SourceIcon& icon) {
  if (icon.slot < 0 || icon.slot >= table_->topLevelItemCount()) return;
  icons_[static_cast<std::size_t>(icon.slot)] = icon;
  QTreeWidgetItem* item = table_->topLevelItem(icon.slot);
  const QString tip = ToolTipOf(icon);
  for (int column = 0; column < table_->columnCount(); ++column) item->setToolTip(column, tip);
  if (!icon.picture) {
    item->setText(kSourceColumn, FromUtf8(texts::kTakeNoPicture));
    return;
  }
  item->setIcon(kSourceColumn, IconCell(ImageOf(*icon.picture)));
  if (icon.slot >= current_.ImageCount()) return;  // a slot the set does not have
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  const bool differs = WouldChangeSlot(current_, icon.slot, *icon.picture);
  item->setCheckState(kSlotColumn, differs ? Qt::Checked : Qt::Unchecked);
}

// An icon is stored even when it has no picture, hence both tests. The result is in slot order.
std::vector<SourceIcon> TakeIconsDialog::CheckedIcons() const {
  std::vector<SourceIcon> checked;
  for (int row = 0; row < table_->topLevelItemCount(); ++row) {
    const auto& icon = icons_[static_cast<std::size_t>(row)];
    if (icon && icon->picture &&
        table_->topLevelItem(row)->checkState(kSlotColumn) == Qt::Checked) {
      checked.push_back(*icon);
    }
  }
  return checked;
}

void TakeIconsDialog::CheckAll() {
  for (int row = 0; row < table_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = table_->topLevelItem(row);
    // Setting a check state on other rows would give them a check box, and CheckedIcons would then
    // return slots the set does not have.
    if (item->flags() & Qt::ItemIsUserCheckable) item->setCheckState(kSlotColumn, Qt::Checked);
  }
}

void TakeIconsDialog::CheckNone() {
  for (int row = 0; row < table_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = table_->topLevelItem(row);
    if (item->flags() & Qt::ItemIsUserCheckable) item->setCheckState(kSlotColumn, Qt::Unchecked);
  }
}

// Emptiness is judged by the current set, not the source. Rows whose slot has a visible pixel are
// unchecked, so earlier choices are replaced.
void TakeIconsDialog::CheckOnlyEmpty() {
  for (int row = 0; row < table_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = table_->topLevelItem(row);
    if (!(item->flags() & Qt::ItemIsUserCheckable)) continue;
    item->setCheckState(kSlotColumn, IsEmptySlot(current_, row) ? Qt::Checked : Qt::Unchecked);
  }
}

// OK can be pressed while a theme is still being rendered; only rows filled by then can be in the
// result. The icons are copied out before the dialog's destructor stops the worker.
std::optional<std::vector<SourceIcon>> RunTakeIconsDialog(const TImageList& current,
                                                          const SlotCatalogue& captions,
                                                          TakeIconsDialog::ChooseSetFile choose,
                                                          QWidget* parent) {
  std::vector<std::string> shown;
  for (int i = 0; i < captions.Count(); ++i) shown.push_back(DecodeForDisplay(captions.Caption(i)));
  TakeIconsDialog dialog(current, std::move(shown), std::move(choose), themes::IconSearchPath(),
                         parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.CheckedIcons();
}

}  // namespace tavmiro
