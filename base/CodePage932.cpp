#include "base/CodePage932.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace tavmiro {
namespace {

constexpr std::string_view kUnmappedByte = "\x1A";
constexpr std::string_view kUnmappedPair = "\xEF\xBF\xBD";  // U+FFFD

bool MayTrail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// One converter, opened at the first character outside ASCII (the C library loads its table
// then) and shared behind a lock: a converter keeps state between calls.
class Converter {
 public:
  ~Converter() {
    if (open_) iconv_close(handle_);
  }

  // The UTF-8 of one character's bytes, appended to out; false when the code page has none.
  bool Append(std::string_view character, std::string& out) {
    const std::lock_guard lock(mutex_);
    if (!open_) {
      handle_ = iconv_open("UTF-8", "CP932");
      open_ = handle_ != reinterpret_cast<iconv_t>(-1);
      if (!open_) return false;
    }
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::array<char, 8> utf8{};
    char* in = const_cast<char*>(character.data());
    std::size_t inLeft = character.size();
    char* written = utf8.data();
    std::size_t outLeft = utf8.size();
    if (iconv(handle_, &in, &inLeft, &written, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return false;
    }
    out.append(utf8.data(), written);
    return true;
  }

 private:
  std::mutex mutex_;
  iconv_t handle_{};
  bool open_ = false;
};

Converter& SharedConverter() {
  static Converter converter;
  return converter;
}

}  // namespace

std::string DecodeCodePage932(std::string_view bytes) {
  // Code page 932 keeps ASCII as it is, so plain names need no converter.
  if (std::all_of(bytes.begin(), bytes.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(bytes);
  }
  Converter& converter = SharedConverter();
  std::string out;
  out.reserve(bytes.size() * 2);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      out += bytes[at++];
      continue;
    }
    if (!IsLeadByte(byte)) {
      if (!converter.Append(bytes.substr(at, 1), out)) out += kUnmappedByte;
      ++at;
      continue;
    }
    if (at + 1 == bytes.size()) break;  // half a character at the end shows nothing
    if (converter.Append(bytes.substr(at, 2), out)) {
      at += 2;
    } else if (MayTrail(static_cast<unsigned char>(bytes[at + 1]))) {
      out += kUnmappedPair;
      at += 2;
    } else {
      out += kUnmappedByte;
      ++at;
    }
  }
  return out;
}

TextDecoder CodePage932Decoder() {
  return [](std::string_view bytes) { return DecodeCodePage932(bytes); };
}

}  // namespace tavmiro
