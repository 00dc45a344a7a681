/*
 * Checks the catalogue as an ordered list of byte-string captions that can be appended to,
 * replaced whole, cleared, read by index and compared. A caption of exactly kMaxCaptionBytes must
 * be taken and one a byte longer refused with EStringListError. Refusals are tried on a list that
 * already holds a caption, so that a partial change would show.
 */
#include "iconset/SlotCatalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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

  EXPECT_EQ(catalogue.Caption(2), std::string(SlotCatalogue::kMaxCaptionBytes, 'a'));
  // Three captions make 0 to 2 the valid indexes; 3 and -1 lie just past either end.
  EXPECT_THROW(catalogue.Caption(3), std::out_of_range);
  EXPECT_THROW(catalogue.Caption(-1), std::out_of_range);

  catalogue.Assign({"a", "", "b"});
  EXPECT_EQ(catalogue.Captions(), (std::vector<std::string>{"a", "", "b"}));
  catalogue.Append("c");
  EXPECT_EQ(catalogue.Caption(3), "c");
  catalogue.Clear();
  EXPECT_EQ(catalogue.Count(), 0);
  catalogue.Append("again");
  EXPECT_EQ(catalogue.Captions(), std::vector<std::string>{"again"});
}

TEST(SlotCatalogueTest, EqualMeansTheSameCaptionsInTheSameOrder) {
  SlotCatalogue ab, a_b, ab2;
  ab.Assign({"ab"});
  a_b.Assign({"a", "b"});
  ab2.Append("ab");
  EXPECT_EQ(ab, ab2);
  EXPECT_NE(ab, a_b);  // same bytes, different captions
}

TEST(SlotCatalogueTest, RefusesCaptionsItCannotHoldAndChangesNothing) {
  const std::string tooLong(SlotCatalogue::kMaxCaptionBytes + 1, 'a');
  // The length 3 keeps the NUL inside the third caption; without it the string would end at "a",
  // which is accepted.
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
    // The good caption comes first, so an Assign that stored as it went would leave "fine" behind.
    EXPECT_THROW(catalogue.Assign({"fine", caption}), EStringListError);
    EXPECT_EQ(catalogue.Captions(), std::vector<std::string>{"kept"});
  }
}

}  // namespace
}  // namespace tavmiro
