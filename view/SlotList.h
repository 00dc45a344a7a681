#pragma once
// ListBox1, the slot list: one 20-pixel row per caption, owner-drawn as the row drawing below
// says, with the list's own background colour. Files and images dropped on a row are handed on,
// and so is the wish to edit a row's icon.

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <vector>

#include "graphics/Colour.h"
#include "iconset/ImageList.h"
#include "iconset/SlotCatalogue.h"

namespace tavmiro {

// The rows: the window's captions (ListBox1's), decoded for display once per change.
class SlotListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit SlotListModel(const SlotCatalogue& captions, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Takes the captions again when they have changed (the rows are rebuilt, the selection goes).
  void SyncCaptions();

 private:
  const SlotCatalogue& source_;
  SlotCatalogue captions_;  // as last taken
  QStringList decoded_;
};

// ListBox1DrawItem: fill, icon through its mask at (left, top + 2), caption at (left + 20, top +
// 4), and a dotted outline round the row that has the keyboard focus. The row a drag is over is
// drawn as a selected row is.
class SlotListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kIconTop = 2;
  static constexpr int kTextLeft = 20;
  static constexpr int kTextTop = 4;

  SlotListDelegate(const TImageList& icons, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A caption too long for the row shows whole as its tooltip; a caption that fits has none.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The caption as the row draws it: cut to the room right of the icon and ended with "…" when
  // it does not fit.
  QString ShownCaption(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  Colour BackgroundColour() const { return background_; }
  void SetBackgroundColour(Colour colour) { background_ = colour; }
  // The row under a drag (-1: none).
  void SetDropRow(int row) { dropRow_ = row; }

 private:
  const TImageList& icons_;
  Colour background_ = colours::kButtonFace;
  int dropRow_ = -1;
};

class SlotList : public QListView {
  Q_OBJECT
 public:
  // icons and captions: ImageList1 and ListBox1, which the window keeps and changes in place.
  SlotList(const TImageList& icons, const SlotCatalogue& captions, QWidget* parent = nullptr);

  // The selected row, -1 when none.
  int SelectedSlot() const;
  void SelectSlot(int row);
  // Repaints every row at once; takes the captions again if they changed.
  void Refresh();

  Colour BackgroundColour() const { return delegate_->BackgroundColour(); }
  void SetBackgroundColour(Colour colour);

  // Row rectangle in viewport coordinates (for tests and drops).
  QRect RowRect(int row) const;
  // The row a drag is over, drawn highlighted until the drag leaves or drops (-1: none). The
  // selection stays as it is meanwhile.
  int DropRow() const { return dropRow_; }

 signals:
  void fileDropped(int row, const QString& path);
  // Picture data dropped on a row; the data lives while the signal is handled.
  void imageDropped(int row, const QMimeData* data);
  // A double click on a row, or Enter with a row selected: the user wants to edit its icon.
  void iconEditRequested(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  int RowForDrop(const QPoint& position, const QMimeData* data) const;
  void ShowDropRow(int row);

  int dropRow_ = -1;
  SlotListModel* model_;
  SlotListDelegate* delegate_;
};

}  // namespace tavmiro
