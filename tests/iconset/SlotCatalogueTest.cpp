#include "iconset/SlotCatalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

TEST(SlotCatalogueTest, AppendsClearsAndAssigns) {
  SlotCatalogue catalogue;
  catalogue.Append("\x90\x56\x8B\x4B\x8D\xEC\x90\xAC");  // 新規作成
  catalogue.Append("");
  catalogue.Append(std::string(SlotCatalogue::kMaxCaptionBytes, 'a'));
  ASSERT_EQ(catalogue.Count(), 3);
  EXPECT_EQ(catalogue.Caption(0), "\x90\x56\x8B\x4B\x8D\xEC\x90\xAC");
  EXPECT_EQ(catalogue.Caption(1), "");

  catalogue.Assign({"a", "b"});
  EXPECT_EQ(catalogue.Captions(), (std::vector<std::string>{"a", "b"}));
  catalogue.Clear();
  EXPECT_EQ(catalogue.Count(), 0);
}

TEST(SlotCatalogueTest, RefusesCaptionsItCannotHoldAndChangesNothing) {
  const std::string tooLong(SlotCatalogue::kMaxCaptionBytes + 1, 'a');
  for (const std::string& caption :
       {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3), tooLong}) {
    SlotCatalogue catalogue;
    catalogue.Append("kept");
    try {
      catalogue.Append(caption);
      ADD_FAILURE() << "appended a caption it cannot hold";
    } catch (const EStringListError& error) {
      EXPECT_EQ(error.Message(), messages::kLineInsertError);
    }
    EXPECT_THROW(catalogue.Assign({"fine", caption}), EStringListError);
    EXPECT_EQ(catalogue.Captions(), std::vector<std::string>{"kept"});
  }
}

}  // namespace
}  // namespace tavmiro
