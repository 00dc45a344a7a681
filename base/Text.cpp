/*
 * Turns raw bytes into text fit for a message. Quoting first cuts the input on a character
 * boundary, then decodes code page 932 pieces through one process-wide decoder, or keeps UTF-8 as
 * it is.
 */
#include "base/Text.h"

#include <cstdio>
#include <utility>

namespace tavmiro {
namespace {

// Built on first call, so it can be used during static initialisation; empty until a decoder is
// set, which selects the fallback.
TextDecoder& InstalledDecoder() {
  static TextDecoder decoder;
  return decoder;
}

std::string FallbackDecode(std::string_view bytes) {
  std::string result;
  for (unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F) {
      result += static_cast<char>(byte);
    } else {
      // Backslash, "x", two hex digits and the terminating NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      result += escaped;
    }
  }
  return result;
}

std::size_t WholeUtf8Length(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8.size();
  std::size_t length = maxBytes;
  // Tests the first byte left out: with a limit of 5, "aあい" (7 bytes) steps back to 4, where "い"
  // starts.
  const auto continues = [&](std::size_t at) {
    return (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
  };
  while (length > 0 && continues(length)) --length;
  return length;
}

constexpr std::string_view kEllipsis = "…";
constexpr std::string_view kShownNul = "\\0";

}  // namespace

void SetTextDecoder(TextDecoder decoder) {
  InstalledDecoder() = std::move(decoder);
}

std::string DecodeForDisplay(std::string_view codePage932) {
  const TextDecoder& decoder = InstalledDecoder();
  return decoder ? decoder(codePage932) : FallbackDecode(codePage932);
}

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t WholeCharacterLength(std::string_view codePage932, std::size_t maxBytes) {
  std::size_t length = 0;
  while (length < codePage932.size()) {
    // Pairing must run from the start, since a second byte can also lie in the lead range.
    const bool pair = IsLeadByte(static_cast<unsigned char>(codePage932[length])) &&
                      length + 1 < codePage932.size();
    const std::size_t next = length + (pair ? 2 : 1);
    if (next > maxBytes) break;
    length = next;
  }
  return length;
}

std::string QuoteForMessage(std::string_view text, QuotedEncoding encoding) {
  const bool codePage932 = encoding == QuotedEncoding::kCodePage932;
  const std::size_t length = codePage932 ? WholeCharacterLength(text, kMaxQuotedBytes)
                                         : WholeUtf8Length(text, kMaxQuotedBytes);
  const std::string_view kept = text.substr(0, length);
  std::string quoted;
  std::size_t start = 0;
  while (true) {
    const std::size_t nul = kept.find('\0', start);
    // With no NUL left, the count stays huge and substr stops at the end; a trailing NUL gives an
    // empty last part.
    const std::string_view part = kept.substr(start, nul - start);
    quoted += codePage932 ? DecodeForDisplay(part) : std::string(part);
    if (nul == std::string_view::npos) break;
    quoted += kShownNul;
    start = nul + 1;
  }
  if (length < text.size()) quoted += kEllipsis;
  return quoted;
}

}  // namespace tavmiro
