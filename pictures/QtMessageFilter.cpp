#include "pictures/QtMessageFilter.h"

#include <QtGlobal>

namespace tavmiro {
namespace {

// Release builds only: a debug build shows every message Qt gives.
#ifdef NDEBUG
QtMessageHandler qtHandler = nullptr;

void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qtHandler(type, context, message);
}
#endif

}  // namespace

void InstallQtMessageFilter() {
#ifdef NDEBUG
  const QtMessageHandler previous = qInstallMessageHandler(FilterQtMessage);
  // On a second call the previous handler is the filter itself; storing it would make the filter
  // call itself endlessly.
  if (previous != FilterQtMessage) qtHandler = previous;
#endif
}

}  // namespace tavmiro
