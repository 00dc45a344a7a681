#pragma once
// Reading a whole number typed by the user (the position question of the import).

#include <cstdint>
#include <string_view>

namespace tavmiro {

// Reads the whole text as one 32-bit integer:
//   - leading spaces are skipped (only the space character; a tab is not a blank here);
//   - then either an optional "+" or "-" and one or more decimal digits, whose value must lie in
//     -2147483648 ... 2147483647,
//   - or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X" (no sign), one or more
//     hex digits whose value must fit in 32 bits; it is taken as that 32-bit pattern, so
//     "$FFFFFFFF" is -1;
//   - nothing may follow, not even a blank.
// Anything else raises EConvertError "'%s' は整数ではありません" with the text as given (a long
// text is quoted by its start only, see QuoteForMessage).
std::int32_t ParseInteger(std::string_view text);

}  // namespace tavmiro
