#pragma once
// Text between the core (UTF-8, code page 932 bytes) and Qt, for the window and the tool alike.
// Qt Core only, like the rest of its library, which the tool links without widgets.

#include <QString>
#include <string_view>

#include "base/CodePage932.h"

namespace tavmiro {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tavmiro
