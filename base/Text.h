#pragma once
// Captions, component names and definition-file lines are code page 932 bytes in the core.
// They are decoded only where a person reads them: the window and the tool install a real
// decoder; without one, printable ASCII passes and any other byte is shown as "\xNN".

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavmiro {

using TextDecoder = std::function<std::string(std::string_view codePage932)>;

// Installs the decoder used by DecodeForDisplay (pass nullptr to restore the fallback).
void SetTextDecoder(TextDecoder decoder);

// Code page 932 bytes -> UTF-8, for messages and display.
std::string DecodeForDisplay(std::string_view codePage932);

// True for a code page 932 byte that starts a two-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char byte);

// The length of the longest start of the text that is at most maxBytes long and ends between two
// characters: a lead byte takes the next byte with it, whatever that byte is (a lead byte at the
// very end of the text stands alone).
std::size_t WholeCharacterLength(std::string_view codePage932, std::size_t maxBytes);

// The most bytes of a name or value that a message quotes.
inline constexpr std::size_t kMaxQuotedBytes = 255;

enum class QuotedEncoding {
  kCodePage932,  // bytes from a file: cut by WholeCharacterLength, then decoded for display
  kUtf8,         // text typed by the user: cut before a UTF-8 continuation byte, kept as it is
};

// A name or value from outside, ready for a message: at most its first kMaxQuotedBytes bytes, cut
// on a character boundary and followed by "…" when cut; a NUL byte is shown as "\0", since
// messages travel as C strings on their way to the user and would end there.
std::string QuoteForMessage(std::string_view text,
                            QuotedEncoding encoding = QuotedEncoding::kCodePage932);

}  // namespace tavmiro
