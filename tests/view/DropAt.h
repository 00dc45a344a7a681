#pragma once
// Drags data over a point of a widget and drops it there, as a window system delivers a drop.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

namespace tavmiro::test {

inline void DropAt(QWidget* target, const QPoint& point, const QMimeData* data) {
  QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(target, &drop);
}

}  // namespace tavmiro::test
