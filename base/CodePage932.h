#pragma once
// Code page 932 as the platform defines it, decoded by the C library's converter ("CP932", also
// called Windows-31J; not glibc's "SHIFT_JIS", a different table): the one decoder of the window
// and the tool, so that both show a caption alike and the tool loads no other text library.

#include <string>
#include <string_view>

#include "base/Text.h"

namespace tavmiro {

// Code page 932 bytes -> UTF-8. Bytes the code page does not map come out as the converters of
// the desktop show them: a byte that cannot start a character (0x80, 0xA0, 0xFD-0xFF) as U+001A;
// a lead byte followed by a byte that may trail one but forms no character, as U+FFFD for the
// pair; a lead byte followed by any other byte, as U+001A before that byte; a lead byte at the
// very end, not at all.
std::string DecodeCodePage932(std::string_view codePage932);

// DecodeCodePage932 as a text decoder (SetTextDecoder).
TextDecoder CodePage932Decoder();

}  // namespace tavmiro
