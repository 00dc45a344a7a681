#pragma once
// Qt's byte arrays as the byte spans the core's byte-order helpers (base/ByteOrder.h) read.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavmiro {

inline std::span<const std::uint8_t> ByteView(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

}  // namespace tavmiro
