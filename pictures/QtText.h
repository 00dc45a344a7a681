#pragma once
// Text between the core (UTF-8, code page 932 bytes) and Qt, for the window and the tool alike.
// Qt Core only, like the rest of its library, which the tool links without widgets.

#include <QString>
#include <string_view>

#include "base/Text.h"

namespace tavmiro {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Code page 932 bytes decoded for display through Qt's "windows-31j" converter (not glibc's
// SHIFT_JIS table, which differs), one converter, opened at the first text and reused.
TextDecoder CodePage932Decoder();

}  // namespace tavmiro
