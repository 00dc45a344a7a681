#pragma once
// Captions, component names and definition-file lines are code page 932 bytes in the core.
// They are decoded only where a person reads them: the window and the tool install a real
// decoder; without one, printable ASCII passes and any other byte is shown as "\xNN".

#include <functional>
#include <string>
#include <string_view>

namespace tavmiro {

using TextDecoder = std::function<std::string(std::string_view codePage932)>;

// Installs the decoder used by DecodeForDisplay (pass nullptr to restore the fallback).
void SetTextDecoder(TextDecoder decoder);

// Code page 932 bytes -> UTF-8, for messages and display.
std::string DecodeForDisplay(std::string_view codePage932);

}  // namespace tavmiro
