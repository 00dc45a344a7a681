#include "base/Messages.h"

namespace tavmiro::messages {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (text.empty()) return text;
  // A character of more than one byte ends in a byte of 0x80 or above, and sorts far after ".".
  const auto last = static_cast<unsigned char>(text.back());
  if (last > '.') text += '.';
  return text;
}

std::string Format(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string result;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char kind = format[i + 1];
      if (kind == 's' || kind == 'd') {
        if (next != args.end()) result += *next++;
        ++i;
        continue;
      }
      if (kind == '%') {
        result += '%';
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

}  // namespace tavmiro::messages
