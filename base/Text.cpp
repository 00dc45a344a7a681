#include "base/Text.h"

#include <cstdio>
#include <utility>

namespace tavmiro {
namespace {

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
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      result += escaped;
    }
  }
  return result;
}

}  // namespace

void SetTextDecoder(TextDecoder decoder) { InstalledDecoder() = std::move(decoder); }

std::string DecodeForDisplay(std::string_view codePage932) {
  const TextDecoder& decoder = InstalledDecoder();
  return decoder ? decoder(codePage932) : FallbackDecode(codePage932);
}

}  // namespace tavmiro
