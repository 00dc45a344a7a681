// The code page 932 character boundary and the quoting of names and values in messages.

#include "base/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavmiro {
namespace {

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct Boundary {
  const char* name;
  std::string bytes;
  std::size_t maxBytes;
  std::size_t length;
};
void PrintTo(const Boundary& c, std::ostream* out) {
  *out << c.name;
}

class WholeCharacterLengthTest : public testing::TestWithParam<Boundary> {};

TEST_P(WholeCharacterLengthTest, EndsBetweenTwoCharacters) {
  EXPECT_EQ(WholeCharacterLength(GetParam().bytes, GetParam().maxBytes), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Text, WholeCharacterLengthTest,
    testing::Values(
        Boundary{"Empty", "", 5, 0}, Boundary{"ShorterThanTheLimit", "abc", 5, 3},
        Boundary{"SingleBytesCutAnywhere", "abc", 2, 2},
        Boundary{"PairOnTheLimit", "\x95\x5C\x95\x5C", 4, 4},
        Boundary{"PairAcrossTheLimit", "\x95\x5C\x95\x5C", 3, 2},
        Boundary{"PairAfterOneByte", "a\x95\x5C", 2, 1},
        // 0x9F as the second byte of a pair is no lead byte: the scan runs from the start.
        Boundary{"SecondByteInTheLeadRange", "\x88\x9F\x88\x9F", 3, 2},
        Boundary{"HighLeadBytes", "\xE0\x40\xFC\x40", 3, 2},
        Boundary{"HalfWidthKatakanaAreSingle", "\xB1\xB1\xB1", 2, 2},
        Boundary{"NotLeadBytes", std::string("\x80\xA0\xFD\xFF"), 3, 3},
        Boundary{"LoneLeadAtTheEnd", "ab\x95", 3, 3},
        Boundary{"LeadTakesANulWithIt", std::string("\x95\0x", 3), 1, 0},
        Boundary{"ZeroLimit", "abc", 0, 0}),
    [](const testing::TestParamInfo<Boundary>& info) { return info.param.name; });

// Hands the bytes over unchanged, so that a test sees exactly which bytes were decoded.
class QuoteTest : public testing::Test {
 protected:
  QuoteTest() {
    SetTextDecoder([](std::string_view bytes) { return std::string(bytes); });
  }
  ~QuoteTest() override { SetTextDecoder(nullptr); }
};

TEST_F(QuoteTest, KeepsAtMost255BytesOnACharacterBoundary) {
  struct Case {
    const char* name;
    std::string text;
    std::string quoted;
  };
  const std::string pair = "\x95\x5C";  // 表
  const Case cases[] = {
      {"short", "ImageList1", "ImageList1"},
      {"exactly 255", std::string(255, 'a'), std::string(255, 'a')},
      {"256", std::string(256, 'a'), std::string(255, 'a') + "…"},
      {"a megabyte", std::string(1 << 20, 'a'), std::string(255, 'a') + "…"},
      {"pairs ending on 255", "a" + Repeat(pair, 127), "a" + Repeat(pair, 127)},
      {"pair across 255", Repeat(pair, 128), Repeat(pair, 127) + "…"},
      {"pair after 254 bytes", std::string(254, 'a') + pair, std::string(254, 'a') + "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteForMessage(c.text), c.quoted) << c.name;
}

TEST_F(QuoteTest, ShowsNulAsBackslashZero) {
  EXPECT_EQ(QuoteForMessage(std::string("Ab\0c", 4)), "Ab\\0c");
  EXPECT_EQ(QuoteForMessage(std::string("\0\0", 2)), "\\0\\0");
  // A lead byte before a NUL is decoded on its own; the NUL still shows.
  EXPECT_EQ(QuoteForMessage(std::string("\x95\0x", 3)), "\x95\\0x");
  // The limit counts the bytes of the name, not of what shows.
  EXPECT_EQ(QuoteForMessage(std::string(300, '\0')), Repeat("\\0", 255) + "…");
}

TEST_F(QuoteTest, NameIsDecodedForDisplay) {
  SetTextDecoder(nullptr);
  EXPECT_EQ(QuoteForMessage(std::string("\x83\x41\0", 3)), "\\x83A\\0");
}

TEST_F(QuoteTest, TypedTextIsCutBeforeAUtf8ContinuationByte) {
  const std::string hyo = "表";  // three bytes
  EXPECT_EQ(QuoteForMessage(Repeat(hyo, 85), QuotedEncoding::kUtf8), Repeat(hyo, 85));
  EXPECT_EQ(QuoteForMessage(Repeat(hyo, 86), QuotedEncoding::kUtf8), Repeat(hyo, 85) + "…");
  EXPECT_EQ(QuoteForMessage("a" + Repeat("é", 128), QuotedEncoding::kUtf8),
            "a" + Repeat("é", 127) + "…");
  EXPECT_EQ(QuoteForMessage(std::string("3\0"
                                        "4",
                                        3),
                            QuotedEncoding::kUtf8),
            "3\\04");
}

}  // namespace
}  // namespace tavmiro
