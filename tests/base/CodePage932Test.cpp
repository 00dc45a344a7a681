// The code page 932 decoder on its own: the C library's table, without any other text library.

#include "base/CodePage932.h"

#include <gtest/gtest.h>

#include <string>

namespace tavmiro {
namespace {

// The strings are built from plain literals, which end at the first NUL, so a row with a NUL byte
// would need an explicit length.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string utf8;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase.
void PrintTo(const DecodeCase& row, std::ostream* out) {
  *out << row.name;
}

class CodePage932Test : public testing::TestWithParam<DecodeCase> {};

TEST_P(CodePage932Test, DecodesAsTheCodePageDefinesIt) {
  EXPECT_EQ(DecodeCodePage932(GetParam().bytes), GetParam().utf8);
}

// Row names become test names: letters and digits only, no duplicates. Malformed input gives 0x1A,
// a well-formed pair without a mapping gives U+FFFD, and a lead byte at the end is dropped. After
// 83 30 the 0x30 survives as "0"; its literal is split because \x1A0 would read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodePage932Test,
    testing::Values(DecodeCase{"AsciiStaysAsItIs", "Quenlar\\~", "Quenlar\\~"},
                    DecodeCase{"ControlBytesMapToThemselves", "\x1A\x1C\x7F", "\x1A\x1C\x7F"},
                    DecodeCase{"WaveDashIsTheFullWidthTilde", "\x81\x60", "\xEF\xBD\x9E"},
                    DecodeCase{"HalfWidthKatakana", "\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F"},
                    DecodeCase{"KanjiCaption", "\x90V\x8BK\x8D\xEC\x90\xAC", "新規作成"},
                    DecodeCase{"TrailByte5CIsPartOfTheCharacter", "\x83\x5C", "ソ"},
                    DecodeCase{"NecAndIbmExtensions", "\x87\x90\xFA\x40", "≒ⅰ"},
                    DecodeCase{"ByteThatStartsNothing", "a\x80\xA0\xFD\xFF", "a\x1A\x1A\x1A\x1A"},
                    DecodeCase{"UnmappedPair", "\x85\x40z", "\xEF\xBF\xBDz"},
                    DecodeCase{"LeadBeforeAByteThatCannotTrail", "\x83\x30",
                               "\x1A"
                               "0"},
                    DecodeCase{"HalfACharacterAtTheEnd", "ab\x83", "ab"},
                    DecodeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(CodePage932DecoderTest, InstalledDecoderDecodesForDisplay) {
  SetTextDecoder(CodePage932Decoder());
  EXPECT_EQ(DecodeForDisplay("\x88\xF3\x8D\xFC"), "印刷");
  // The decoder outlives the test, so it is reset here; EXPECT_EQ above lets a failure still reach
  // this line.
  SetTextDecoder(nullptr);
}

}  // namespace
}  // namespace tavmiro
