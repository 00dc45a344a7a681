#include "view/SlotList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <cmath>

#include "base/Text.h"
#include "desktop/ImageConversion.h"
#include "graphics/Bitmap.h"

namespace tavmiro {
namespace {

QString Decode(std::string_view caption) {
  return QString::fromStdString(DecodeForDisplay(caption));
}

// The icon scaled by a whole factor without smoothing, so it stays crisp on high-DPI screens; it
// covers its natural size in logical pixels when the screen's ratio is a whole number.
QImage CrispIcon(const Bitmap& cell, qreal devicePixelRatio) {
  const QImage image = ImageFromBitmap(cell);
  const int factor = std::max(1, static_cast<int>(std::floor(devicePixelRatio)));
  if (factor == 1 && devicePixelRatio == 1.0) return image;
  QImage scaled =
      image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  scaled.setDevicePixelRatio(devicePixelRatio);
  return scaled;
}

}  // namespace

// --- rows

SlotListModel::SlotListModel(const EditorState& state, QObject* parent)
    : QAbstractListModel(parent), state_(state) {
  captions_ = state_.ListBox1;
  for (int i = 0; i < captions_.Count(); ++i) decoded_.append(Decode(captions_.Caption(i)));
}

int SlotListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(decoded_.size());
}

QVariant SlotListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= decoded_.size()) return {};
  if (role == Qt::DisplayRole) return decoded_.at(index.row());
  return {};
}

Qt::ItemFlags SlotListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void SlotListModel::SyncCaptions() {
  if (captions_ == state_.ListBox1) return;
  beginResetModel();
  captions_ = state_.ListBox1;
  decoded_.clear();
  for (int i = 0; i < captions_.Count(); ++i) decoded_.append(Decode(captions_.Caption(i)));
  endResetModel();
}

// --- ListBox1DrawItem

SlotListDelegate::SlotListDelegate(const EditorState& state, QObject* parent)
    : QStyledItemDelegate(parent), state_(state) {}

void SlotListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const int row = index.row();
  const QRect rect = option.rect;
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const Colour fill = ResolveColour(selected ? colours::kHighlight : background_);
  const Colour text = ResolveColour(selected ? colours::kHighlightText : colours::kWindowText);

  painter->save();
  painter->setClipRect(rect);
  painter->fillRect(rect, ToQColor(fill));

  // The icon through its mask: transparent pixels keep the fill colour.
  const TImageList& icons = state_.ImageList1;
  if (row < icons.ImageCount()) {
    Bitmap cell(icons.Width(), icons.Height());
    cell.SetFillColour(fill);
    cell.FillRect(Rect{0, 0, cell.Width(), cell.Height()});
    icons.DrawImage(cell, 0, 0, row);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawImage(QPoint(rect.left(), rect.top() + kIconTop), CrispIcon(cell, ratio));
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
                    index.data(Qt::DisplayRole).toString());

  if (option.state.testFlag(QStyle::State_HasFocus)) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = rect;
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.backgroundColor = ToQColor(fill);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  painter->restore();
}

QSize SlotListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kRowHeight);
}

// --- the list

SlotList::SlotList(const EditorState& state, QWidget* parent)
    : QListView(parent),
      model_(new SlotListModel(state, this)),
      delegate_(new SlotListDelegate(state, this)) {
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

// Opening the context menu leaves the selection alone: the right button selects nothing.
void SlotList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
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

int SlotList::RowForDrop(const QPoint& position, const QMimeData* data) const {
  if (data == nullptr) return -1;
  const bool hasFile =
      data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile();
  if (!hasFile && !data->hasImage()) return -1;
  const QModelIndex index = indexAt(position);
  return index.isValid() ? index.row() : -1;
}

void SlotList::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  const bool usable =
      data != nullptr &&
      ((data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile()) ||
       data->hasImage());
  if (usable) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void SlotList::dragMoveEvent(QDragMoveEvent* event) {
  if (RowForDrop(event->position().toPoint(), event->mimeData()) >= 0) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void SlotList::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  const int row = RowForDrop(event->position().toPoint(), data);
  if (row < 0) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // A file wins over image data: a file manager may offer both for a bitmap file.
  if (data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile()) {
    emit fileDropped(row, data->urls().constFirst().toLocalFile());
  } else {
    emit imageDropped(row, qvariant_cast<QImage>(data->imageData()));
  }
}

}  // namespace tavmiro
