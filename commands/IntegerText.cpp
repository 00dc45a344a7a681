/*
 * Turns typed text into a signed 32-bit integer. TryParseInteger picks hexadecimal or decimal from
 * the prefix and has ReadDigits read the rest with that form's base and limit. Failures travel up
 * as an empty optional, and ParseInteger alone turns them into the exception.
 */
#include "commands/IntegerText.h"

#include <optional>
#include <string>

#include "base/Errors.h"
#include "base/Messages.h"
#include "base/Text.h"

namespace tavmiro {
namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The digits (at least one) of a number in the given base, or nothing when a character is not a
// digit or the value exceeds the limit.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, int base, std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const std::optional<int> digit = HexDigit(c);
    // HexDigit knows sixteen digits, so in base 10 an "a" arrives as 10 and is refused here.
    if (!digit || *digit >= base) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(*digit);
    // Checked after each digit, so the value is at most 32 bits wide before the next
    // multiplication and cannot overflow 64 bits, however long the text.
    if (value > limit) return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> TryParseInteger(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  // Holds at least one character, which the front() calls below rely on.
  std::string_view rest = text.substr(start);

  std::string_view hexDigits;
  bool hex = true;
  // A leading zero alone is no prefix: "012" goes on to the decimal branch and gives 12.
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    hexDigits = rest.substr(2);
  } else if (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X') {
    hexDigits = rest.substr(1);
  } else {
    hex = false;
  }
  if (hex) {
    const std::optional<std::uint64_t> pattern = ReadDigits(hexDigits, 16, 0xFFFFFFFFu);
    if (!pattern) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*pattern));
  }

  bool negative = false;
  if (rest.front() == '+' || rest.front() == '-') {
    negative = rest.front() == '-';
    // A lone sign leaves no digits and fails in ReadDigits, as does a second sign.
    rest.remove_prefix(1);
  }
  // The negative side reaches one further, so "-2147483648" is accepted; the negation is done in
  // 64 bits, where it fits.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  const std::optional<std::uint64_t> magnitude = ReadDigits(rest, 10, limit);
  if (!magnitude) return std::nullopt;
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t ParseInteger(std::string_view text) {
  const std::optional<std::int32_t> value = TryParseInteger(text);
  if (!value) {
    throw EConvertError(
        messages::Format(messages::kNotAnInteger, {QuoteForMessage(text, QuotedEncoding::kUtf8)}));
  }
  return *value;
}

}  // namespace tavmiro
