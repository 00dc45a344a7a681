/*
 * Checks that ParseInteger turns decimal and hexadecimal text into a 32-bit signed value, and that
 * it throws EConvertError quoting the text for anything else. Tables of inputs drive the three
 * tests: accepted text, refused text, and the way long or unprintable text is quoted.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"
#include "commands/IntegerText.h"

namespace tavmiro {
namespace {

struct Readable {
  std::string text;
  std::int32_t value;
};

TEST(ParseIntegerTest, ReadsDecimalAndHexadecimal) {
  // Hexadecimal fills all 32 bits and may come out negative, so $FFFFFFFF is -1. Leading zeros do
  // not count towards the limit. The lowest value is written as a subtraction because 2147483648
  // does not fit an int.
  const Readable cases[] = {
      {"0", 0},
      {"15", 15},
      {"+7", 7},
      {"-1", -1},
      {"   3", 3},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$F", 15},
      {"x1f", 31},
      {"X1F", 31},
      {"0x0", 0},
      {"0X10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"$000000010", 16},
      {"  $a", 10},
  };
  for (const Readable& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseIntegerTest, RefusesAnythingElseNamingTheText) {
  // Signs cannot be combined with a hexadecimal prefix, and spaces are accepted only in front.
  const std::string cases[] = {
      "",    " ",   "3 ",  "a",    "+",   "-",          "1a",          "$",
      "0x",  "x",   "-$1", "+0x1", "$G",  "2147483648", "-2147483649", "$100000000",
      "\t3", "3,4", "1.0", "- 1",  "$ 1",
  };
  for (const std::string& text : cases) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << '"' << text << "\" was read";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + text + "' は整数ではありません");
    }
  }
}

TEST(ParseIntegerTest, MessageQuotesTheStartOfALongTextAndShowsNul) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // The NUL literal is split because "\02" would be read as one octal escape, and its length is
  // given because a plain C string would end at the NUL.
  const Case cases[] = {
      {std::string(1 << 20, '9') + "x", std::string(255, '9') + "…"},
      {std::string("1\0"
                   "2",
                   3),
       "1\\02"},
  };
  for (const Case& c : cases) {
    try {
      ParseInteger(c.text);
      ADD_FAILURE() << c.quoted << " was read";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + c.quoted + "' は整数ではありません");
    }
  }
}

}  // namespace
}  // namespace tavmiro
