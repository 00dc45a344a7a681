#include "view/SlotList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>
#include <QTransform>
#include <QUrl>

#include "base/Text.h"
#include "desktop/QtDesktop.h"
#include "graphics/Bitmap.h"
#include "pictures/ImageConversion.h"

namespace tavmiro {
namespace {

QString Decode(std::string_view caption) {
  return QString::fromStdString(DecodeForDisplay(caption));
}

// Draws an icon over its natural size in logical pixels, scaled to the device pixels that area
// covers without smoothing, so its pixels stay sharp-edged on high-density screens: a whole
// factor repeats each pixel, any other factor picks the nearest pixel for each device pixel. The
// area is snapped to whole device pixels first; between them the painter would blend neighbours.
void DrawCrispIcon(QPainter& painter, const QPoint& position, const QImage& icon) {
  const QTransform toDevice = painter.deviceTransform();
  const QRectF area = toDevice.mapRect(QRectF(position, icon.size()));
  const QRect devicePixels(QPoint(qRound(area.left()), qRound(area.top())),
                           QPoint(qRound(area.right()) - 1, qRound(area.bottom()) - 1));
  if (devicePixels.isEmpty()) return;
  const QImage scaled =
      devicePixels.size() == icon.size()
          ? icon
          : icon.scaled(devicePixels.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(toDevice.inverted().mapRect(QRectF(devicePixels)), scaled);
}

}  // namespace

// --- rows

SlotListModel::SlotListModel(const SlotCatalogue& captions, QObject* parent)
    : QAbstractListModel(parent), source_(captions) {
  captions_ = source_;
  for (int i = 0; i < captions_.Count(); ++i) decoded_.append(Decode(captions_.Caption(i)));
}

int SlotListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(decoded_.size());
}

QVariant SlotListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= decoded_.size()) return {};
  // The whole caption is also the tooltip; the row shows it only when the caption was cut.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return decoded_.at(index.row());
  return {};
}

Qt::ItemFlags SlotListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void SlotListModel::SyncCaptions() {
  if (captions_ == source_) return;
  beginResetModel();
  captions_ = source_;
  decoded_.clear();
  for (int i = 0; i < captions_.Count(); ++i) decoded_.append(Decode(captions_.Caption(i)));
  endResetModel();
}

// --- ListBox1DrawItem

SlotListDelegate::SlotListDelegate(const TImageList& icons, QObject* parent)
    : QStyledItemDelegate(parent), icons_(icons) {}

void SlotListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const int row = index.row();
  const QRect rect = option.rect;
  const bool selected = option.state.testFlag(QStyle::State_Selected) || row == dropRow_;
  const Colour fill = ResolveColour(selected ? colours::kHighlight : background_);
  const Colour text = ResolveColour(selected ? colours::kHighlightText : colours::kWindowText);

  painter->save();
  painter->setClipRect(rect);
  painter->fillRect(rect, ToQColor(fill));

  // The icon through its mask: transparent pixels keep the fill colour.
  const TImageList& icons = icons_;
  if (row < icons.ImageCount()) {
    Bitmap cell(icons.Width(), icons.Height());
    cell.SetFillColour(fill);
    cell.FillRect(Rect{0, 0, cell.Width(), cell.Height()});
    icons.DrawImage(cell, 0, 0, row);
    DrawCrispIcon(*painter, QPoint(rect.left(), rect.top() + kIconTop), ImageFromBitmap(cell));
  }

  // The caption on an opaque background of the fill colour.
  painter->setFont(option.font);
  painter->setPen(ToQColor(text));
  painter->setBackgroundMode(Qt::OpaqueMode);
  painter->setBackground(ToQColor(fill));
  const QRect textRect(rect.left() + kTextLeft, rect.top() + kTextTop,
                       std::max(0, rect.width() - kTextLeft),
                       std::max(0, rect.height() - kTextTop));
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    ShownCaption(option, index));

  // The keyboard focus is a dotted outline in the text colour, nothing more: a row that only has
  // the focus (the list's current row before anything is chosen) must not look selected.
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    QPen outline(ToQColor(text), 0);  // one device pixel at every scale
    outline.setDashPattern({1.0, 1.0});
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawRect(QRectF(rect).adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

QString SlotListDelegate::ShownCaption(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  const int room = std::max(0, option.rect.width() - kTextLeft);
  return QFontMetrics(option.font)
      .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, room);
}

bool SlotListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  if (ShownCaption(option, index) == index.data(Qt::DisplayRole).toString()) {
    QToolTip::hideText();  // the row shows the whole caption already
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize SlotListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kRowHeight);
}

// --- the list

SlotList::SlotList(const TImageList& icons, const SlotCatalogue& captions, QWidget* parent)
    : QListView(parent),
      model_(new SlotListModel(captions, this)),
      delegate_(new SlotListDelegate(icons, this)) {
  setObjectName(QStringLiteral("ListBox1"));
  setModel(model_);
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setDragEnabled(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setAutoFillBackground(true);
  SetBackgroundColour(colours::kButtonFace);
}

int SlotList::SelectedSlot() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void SlotList::SelectSlot(int row) {
  const QModelIndex index = model_->index(row, 0);
  if (!index.isValid()) {
    selectionModel()->clearSelection();
    return;
  }
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void SlotList::Refresh() {
  model_->SyncCaptions();
  viewport()->update();
  if (viewport()->isVisible()) viewport()->repaint();
}

void SlotList::SetBackgroundColour(Colour colour) {
  delegate_->SetBackgroundColour(colour);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Base, ToQColor(colour));
  palette.setColor(QPalette::Window, ToQColor(colour));
  viewport()->setPalette(palette);
  setPalette(palette);
  viewport()->update();
}

QRect SlotList::RowRect(int row) const {
  return visualRect(model_->index(row, 0));
}

// The right button chooses the row the context menu will act on: the row under the pointer is
// selected on the press, before the menu opens. Below the last row the selection stays.
void SlotList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) SelectSlot(index.row());
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
}

void SlotList::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !index.isValid()) {
    QListView::mouseDoubleClickEvent(event);
    return;
  }
  SelectSlot(index.row());
  event->accept();
  emit iconEditRequested(index.row());
}

// Ctrl+C belongs to the window (it copies the icon): the list's own copy would put the caption
// text on the clipboard instead, so the key goes on to the window.
void SlotList::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    event->ignore();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier && SelectedSlot() >= 0) {
    emit iconEditRequested(SelectedSlot());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void SlotList::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QListView::mouseReleaseEvent(event);
}

void SlotList::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::RightButton) {
    event->accept();
    return;
  }
  QListView::mouseMoveEvent(event);
}

// --- drops: a file or an image dropped on a row goes into that row's slot

namespace {

// The local file a drop carries, if any (the first of its addresses).
bool HasLocalFile(const QMimeData* data) {
  return data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile();
}

}  // namespace

int SlotList::RowForDrop(const QPoint& position, const QMimeData* data) const {
  if (data == nullptr) return -1;
  if (!HasLocalFile(data) && !OffersPicture(*data)) return -1;
  const QModelIndex index = indexAt(position);
  return index.isValid() ? index.row() : -1;
}

void SlotList::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  const bool usable = data != nullptr && (HasLocalFile(data) || OffersPicture(*data));
  if (usable) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void SlotList::dragMoveEvent(QDragMoveEvent* event) {
  const int row = RowForDrop(event->position().toPoint(), event->mimeData());
  ShowDropRow(row);
  if (row >= 0) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
  }
}

void SlotList::dragLeaveEvent(QDragLeaveEvent* event) {
  ShowDropRow(-1);
  event->accept();
}

void SlotList::dropEvent(QDropEvent* event) {
  ShowDropRow(-1);
  const QMimeData* data = event->mimeData();
  const int row = RowForDrop(event->position().toPoint(), data);
  if (row < 0) {
    // The source learns that nothing was copied.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // A file wins over image data: a file manager may offer both for a bitmap file.
  if (HasLocalFile(data)) {
    emit fileDropped(row, data->urls().constFirst().toLocalFile());
  } else {
    emit imageDropped(row, data);
  }
}

void SlotList::ShowDropRow(int row) {
  if (row == dropRow_) return;
  dropRow_ = row;
  delegate_->SetDropRow(row);
  viewport()->update();
}

}  // namespace tavmiro
