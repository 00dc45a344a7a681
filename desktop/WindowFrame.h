#pragma once
// The window manager's frame around a top-level window, known before the window is first shown,
// so that the window can open at its outer size without moving afterwards.

#include <QMargins>
#include <optional>

class QWidget;

namespace tavmiro {

// Asks the window manager which frame it will put around the window (creating the native window
// if needed). Nothing when there is no window manager or it does not answer within half a second.
std::optional<QMargins> FrameExtentsBeforeShow(QWidget& window);

}  // namespace tavmiro
