/*
 * Checks how message placeholders are filled, when error box text gains a full stop, and how
 * undecoded bytes are displayed.
 */
#include "base/Messages.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace tavmiro {
namespace {

TEST(MessagesTest, FillsPlaceholdersInOrder) {
  EXPECT_EQ(messages::Format(messages::kEntryWrapper, {"ImageList1", ".", "Bitmap", "x"}),
            "ImageList1.Bitmap の読み込み中のエラー : x");
  EXPECT_EQ(messages::Format(messages::kInvalidComponentName, {"1abc"}),
            "コンポーネント名に ''1abc'' は使えません");
  EXPECT_EQ(messages::Format("%d%%", {"5"}), "5%");
  // A placeholder with no argument left becomes empty text, so both blanks around it remain.
  EXPECT_EQ(messages::Format("a %s b", {}), "a  b");
}

// Japanese endings count as sorting after '.', so they gain a full stop, while an empty message
// stays empty.
TEST(ErrorBoxTextTest, AddsAFullStopUnlessTheLastCharacterIsOneOrSortsBeforeIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"イメージの置き換えができません", "イメージの置き換えができません."},
      {"Bitmap", "Bitmap."},
      {"done.", "done."},
      {"trailing blank ", "trailing blank "},
      {"dash-", "dash-"},  // '-' sorts just before '.'
      {"bang!", "bang!"},
      {"slash/", "slash/."},  // '/' sorts just after '.'
      {"'%s' は整数ではありません", "'%s' は整数ではありません."},
      {"end-", "end-"},
      {"abc", "abc."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(messages::ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(TextTest, FallbackShowsAsciiAndEscapesTheRest) {
  SetTextDecoder(nullptr);
  // \x90 is outside ASCII and is escaped, while \x56 is simply 'V'.
  EXPECT_EQ(DecodeForDisplay("Ab\x90\x56"), "Ab\\x90V");
  SetTextDecoder([](std::string_view) { return std::string("decoded"); });
  EXPECT_EQ(DecodeForDisplay("x"), "decoded");
  // The decoder outlives this test, so the fallback is restored for later ones.
  SetTextDecoder(nullptr);
}

}  // namespace
}  // namespace tavmiro
