// The program's code page 932 decoder against Qt's ICU converter ("windows-31j") over every code:
// every single byte and every lead byte with every following byte. They agree everywhere except
// where ICU swaps three control bytes (0x1A shown as U+001C, 0x1C as U+007F, 0x7F as undecodable,
// U+001A), which the code page maps to themselves.

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <string>

#include "base/CodePage932.h"

namespace tavmiro {
namespace {

std::string DecodedByIcu(QStringDecoder& decoder, const std::string& bytes) {
  const QString text =
      decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  decoder.resetState();
  return text.toStdString();
}

// ICU's answer with its three swapped control characters put back.
std::string WithControlsAsTheCodePageHasThem(const std::string& bytes, std::string icu) {
  if (bytes.back() == '\x1A' && icu.back() == '\x1C') icu.back() = '\x1A';
  if (bytes.back() == '\x1C' && icu.back() == '\x7F') icu.back() = '\x1C';
  if (bytes.back() == '\x7F' && icu.back() == '\x1A') icu.back() = '\x7F';
  return icu;
}

std::string Hex(const std::string& bytes) {
  std::string text;
  char pair[4];
  for (const unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", byte);
    text += pair;
  }
  return text;
}

TEST(CodePage932Agreement, EverySingleByteAgreesBesideTheThreeControlBytes) {
  QStringDecoder icu("windows-31j");
  ASSERT_TRUE(icu.isValid());
  for (int byte = 0; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(DecodeCodePage932(bytes),
              WithControlsAsTheCodePageHasThem(bytes, DecodedByIcu(icu, bytes)))
        << Hex(bytes);
  }
  EXPECT_EQ(DecodedByIcu(icu, "\x1A\x1C\x7F"), "\x1C\x7F\x1A");
  EXPECT_EQ(DecodeCodePage932("\x1A\x1C\x7F"), "\x1A\x1C\x7F");
}

TEST(CodePage932Agreement, EveryDoubleByteCodeAgrees) {
  QStringDecoder icu("windows-31j");
  int mismatches = 0;
  for (int lead = 0x80; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string ours = DecodeCodePage932(bytes);
      const std::string theirs = WithControlsAsTheCodePageHasThem(bytes, DecodedByIcu(icu, bytes));
      if (ours != theirs && ++mismatches <= 20) {
        ADD_FAILURE() << Hex(bytes) << ": " << Hex(ours) << " against ICU's " << Hex(theirs);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tavmiro
