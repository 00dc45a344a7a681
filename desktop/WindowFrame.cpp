/*
 * Finds out the frame a window will get while the window is still hidden. On X11 it checks the
 * root window's list of supported features, sends the window manager a request and polls the
 * window's extents property until four values appear or the time is up. On other platforms it
 * takes the margins Qt reports for the native window.
 */
#include "desktop/WindowFrame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace tavmiro {
namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The atoms of the names, asked for together (one round trip); XCB_ATOM_NONE for one refused.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection,
                                const std::array<const char*, N>& names) {
  // All requests go out before the first reply is awaited; asking and waiting in one loop would
  // cost a round trip per name.
  std::array<xcb_intern_atom_cookie_t, N> cookies;
  for (std::size_t i = 0; i < N; ++i) {
    cookies[i] =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  }
  std::array<xcb_atom_t, N> atoms;
  for (std::size_t i = 0; i < N; ++i) {
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookies[i], nullptr));
    atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }
  return atoms;
}

// The 32-bit values of a property, or none when it is not set.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t property, xcb_atom_t type) {
  // The length limit counts 32-bit units, so at most 1024 values are read and a longer list is cut
  // there.
  const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
  // A property that is not set comes back as a reply with format 0, not as a null reply, so both
  // are tested.
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes make 4 values.
  return std::vector<std::uint32_t>(values,
                                    values + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

std::optional<QMargins> FrameExtentsBeforeShow(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) {
    // Other platforms know their frame as soon as the native window exists, or never.
    window.winId();
    const QMargins margins =
        window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
    // All-zero margins count as unknown, so the caller gets nothing rather than a frame of no
    // width.
    if (margins.isNull()) return std::nullopt;
    return margins;
  }
  xcb_connection_t* connection = x11->connection();
  // winId() creates the native window if there is none yet; the request and the property both need
  // its id.
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  // Only a window manager that says it answers the request is asked.
  const auto [supported, request, extents] =
      Atoms<3>(connection, {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
  const std::vector<std::uint32_t> features = Cardinals(connection, root, supported, XCB_ATOM_ATOM);
  if (std::find(features.begin(), features.end(), request) == features.end()) return std::nullopt;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  // Sent to the root window with the substructure masks, since that is where a window manager
  // listens; the window itself is named inside the message.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 500ms;
  // The property is read at least once, and a missing one gives an empty list, which means keep
  // waiting. This blocks the calling thread for up to about half a second.
  do {
    const std::vector<std::uint32_t> sides = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL);
    if (sides.size() == 4) {  // left, right, top, bottom
      // QMargins takes left, top, right, bottom, so the middle values change places: 4, 5, 24, 6
      // becomes left 4, top 24, right 5, bottom 6.
      return QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                      static_cast<int>(sides[1]), static_cast<int>(sides[3]));
    }
    std::this_thread::sleep_for(1ms);  // the answer usually comes within a few milliseconds
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

}  // namespace tavmiro
