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
  EXPECT_EQ(messages::Format("a %s b", {}), "a  b");
}

TEST(TextTest, FallbackShowsAsciiAndEscapesTheRest) {
  SetTextDecoder(nullptr);
  EXPECT_EQ(DecodeForDisplay("Ab\x90\x56"), "Ab\\x90V");
  SetTextDecoder([](std::string_view) { return std::string("decoded"); });
  EXPECT_EQ(DecodeForDisplay("x"), "decoded");
  SetTextDecoder(nullptr);
}

}  // namespace
}  // namespace tavmiro
