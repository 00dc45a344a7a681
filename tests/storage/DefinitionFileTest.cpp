/*
 * Checks how a definition file, an icon set record followed by caption text, is split, saved and
 * loaded. The caption rules are tested directly through SplitCaptionLines; the other tests put a
 * file into a TemporaryFolder and pass it to the load and save functions. RecordOf turns an icon
 * set into the bytes of its record, which serves both to build input files and to compare two
 * sets. BuiltIn gives a load some state to overwrite, so a test can tell what was replaced from
 * what was kept.
 */
#include "storage/DefinitionFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"
#include "commands/ReservedNames.h"
#include "resources/Resources.h"
#include "storage/ComponentStream.h"
#include "storage/IconSetFile.h"
#include "storage/Payload.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace msg = tavmiro::messages;
namespace fs = std::filesystem;

// The built-in icons and captions, read from the resources afresh for each object. The payload is
// read into the set that SampleSet(0) starts; a test below counts 87 images in it.
struct BuiltIn {
  TImageList set = SampleSet(0);
  SlotCatalogue captions;
  BuiltIn() {
    ReadPayload(set, resources::DefaultIconsPayload());
    captions.Assign(resources::DefaultCaptions());
  }
};

std::string RecordOf(const TImageList& set) {
  MemoryStream stream;
  WriteComponentStream(stream, set);
  return ToText(stream.Bytes());
}

TEST(CaptionLinesTest, SplitsAsTheLineRulesSay) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR, LF and CR LF each end a line, but LF CR is two ends, so "A\n\rB" has an empty line in the
  // middle. An end closes a line without opening another: "A\r\nB\r\n" is two lines, not three.
  // NUL ends the whole text; strings holding one pass their length, since the constructor would
  // otherwise stop there.
  const Case cases[] = {
      {"", {}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\nC", {"A", "B", "C"}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"\n\n", {"", ""}},
      {"A\r\r\nB", {"A", "", "B"}},
      {std::string("A\r\nB\0C\r\n", 8), {"A", "B"}},
      {std::string("A\r\n\0B", 5), {"A"}},
      {std::string("\0A", 2), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCaptionLines(c.text).Captions(), c.lines) << c.text;
}

TEST(CaptionLinesTest, NulAfterTheTenthLineEndLeavesTenLines) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line" + std::to_string(i) + "\r\n";
  // The NUL lands right after the line end of "line9", so line0 to line9 stay and no empty
  // eleventh line appears.
  text.insert(text.find("line10"), 1, '\0');
  EXPECT_EQ(SplitCaptionLines(text).Count(), 10);
}

TEST(CaptionLinesTest, OverlongLineIsCutTo4095Bytes) {
  // The 905 bytes past the cut are dropped; they do not become a caption of their own.
  const auto lines = SplitCaptionLines(std::string(5000, 'x') + "\r\nnext").Captions();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(4095, 'x'));
  EXPECT_EQ(lines[1], "next");
}

TEST(CaptionLinesTest, OverlongLineIsCutAfterItsLastWholeCharacter) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t kept;
  };
  const auto repeat = [](std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  // A two-byte character must not be halved. 3000 times 95 5C is 6000 bytes, and a cut at 4095
  // would split the 2048th character, so 2047 of them, 4094 bytes, stay. A single byte in front
  // shifts the pairs, and all 4095 fit. In 88 9F the second byte could itself be a lead byte, so
  // the last byte alone cannot tell where a character starts.
  const Case cases[] = {
      {"3,000 x 表 (95 5C)", repeat("\x95\x5C", 3000), 4094},
      {"one byte, then 表", "x" + repeat("\x95\x5C", 3000), 4095},
      {"亜 (88 9F), second byte in the lead range", repeat("\x88\x9F", 3000), 4094},
      {"lead byte E0", repeat("\xE0\x40", 3000), 4094},
      {"half-width katakana", std::string(5000, '\xB1'), 4095},
      {"4,094 bytes, then 表", std::string(4094, 'x') + "\x95\x5C", 4094},
      {"exactly 4,095 bytes", "x" + repeat("\x95\x5C", 2047), 4095},
  };
  for (const Case& c : cases) {
    const auto lines = SplitCaptionLines(c.line + "\r\nnext").Captions();
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[0], c.line.substr(0, c.kept)) << c.name;
    EXPECT_EQ(lines[1], "next") << c.name;
  }
}

TEST(DefinitionFileTest, OnlyARegularFileCounts) {
  TemporaryFolder folder;
  EXPECT_FALSE(DefinitionFileExists(folder / "Quenlar.def"));
  fs::create_directory(folder / "Quenlar.def");
  EXPECT_FALSE(DefinitionFileExists(folder / "Quenlar.def"));
  SaveRawFile(folder / "other.def", "");
  EXPECT_TRUE(DefinitionFileExists(folder / "other.def"));
}

TEST(DefinitionFileTest, BuiltInStateGivesTheStoredBytesAndReadsBackUnchanged) {
  TemporaryFolder folder;
  const BuiltIn builtIn;
  SaveDefinitionFile(folder / "Quenlar.def", builtIn.set, builtIn.captions);
  const std::string bytes = LoadRawFile(folder / "Quenlar.def");
  ASSERT_EQ(bytes.size(), 51475u);
  EXPECT_TRUE(bytes.substr(0, 50267) == RecordOf(builtIn.set));
  EXPECT_EQ(bytes.substr(50267, 10),
            Raw({0x90, 0x56, 0x8B, 0x4B, 0x8D, 0xEC, 0x90, 0xAC, 0x0D, 0x0A}));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  BuiltIn loaded;
  // Emptied first, so that equal captions afterwards must have come from the file.
  loaded.captions.Clear();
  LoadDefinitionFile(folder / "Quenlar.def", loaded.set, loaded.captions, kMainWindowReservedNames);
  EXPECT_EQ(loaded.captions, builtIn.captions);
  EXPECT_TRUE(RecordOf(loaded.set) == RecordOf(builtIn.set));
}

TEST(DefinitionFileTest, RecordOnlyGivesNoCaptions) {
  TemporaryFolder folder;
  SaveIconSetFile(folder / "Quenlar.def", SampleSet(4));
  // Starts with the built-in captions, so a count of 0 shows that the load replaced them with an
  // empty list.
  BuiltIn state;
  LoadDefinitionFile(folder / "Quenlar.def", state.set, state.captions, kMainWindowReservedNames);
  EXPECT_EQ(state.captions.Count(), 0);
  EXPECT_EQ(state.set.ImageCount(), 4);
}

TEST(DefinitionFileTest, CaptionsAndImagesAreIndependent) {
  TemporaryFolder folder;
  std::string text;
  for (int i = 0; i < 90; ++i) text += "caption " + std::to_string(i) + "\r\n";
  SaveRawFile(folder / "Quenlar.def", RecordOf(SampleSet(87)) + text);
  BuiltIn state;
  LoadDefinitionFile(folder / "Quenlar.def", state.set, state.captions, kMainWindowReservedNames);
  EXPECT_EQ(state.captions.Count(), 90);
  EXPECT_EQ(state.captions.Caption(89), "caption 89");
  EXPECT_EQ(state.set.ImageCount(), 87);
}

TEST(DefinitionFileTest, RecordWithoutBitmapKeepsTheImages) {
  TemporaryFolder folder;
  SaveRawFile(folder / "Quenlar.def", RecordOf(SampleSet(0)) + "only\r\n");
  BuiltIn state;
  LoadDefinitionFile(folder / "Quenlar.def", state.set, state.captions, kMainWindowReservedNames);
  // Without a bitmap in the record the 87 built-in images stay, yet the captions are still
  // replaced.
  EXPECT_EQ(state.set.ImageCount(), 87);
  EXPECT_EQ(state.captions.Captions(), std::vector<std::string>{"only"});
}

TEST(DefinitionFileTest, DamagedFileChangesNothing) {
  TemporaryFolder folder;
  std::string damagedPayload = RecordOf(SampleSet(3));
  damagedPayload[51 + 28] = 'X';  // the image strip's "BM"
  const std::string unknownEntry =
      Head("Icons") + S("Tag") + Raw({2, 9}) + S("Foo") + Raw({2, 1}) + kEnds + "caption\r\n";
  struct Case {
    std::string bytes;
    std::string message;
  };
  // The first case has no entry to name, so its message is bare; the others name the component and
  // the entry at fault. The last one has good caption text after the bad record, which must not be
  // taken over either.
  const Case cases[] = {
      {"TPF1" + S("TImageList"), std::string(msg::kInvalidStreamFormat)},
      {RecordOf(SampleSet(3)).substr(0, 500),
       msg::Format(msg::kEntryWrapper,
                   {"ImageList1", ".", "Bitmap", std::string(msg::kReadError)})},
      {damagedPayload, msg::Format(msg::kEntryWrapper, {"ImageList1", ".", "Bitmap",
                                                        std::string(msg::kImageListReadError)})},
      {unknownEntry,
       msg::Format(msg::kEntryWrapper, {"Icons", ".", "Foo", std::string(msg::kUnknownProperty)})},
  };
  for (const Case& c : cases) {
    SaveRawFile(folder / "Quenlar.def", c.bytes);
    BuiltIn state;
    const BuiltIn untouched;
    try {
      LoadDefinitionFile(folder / "Quenlar.def", state.set, state.captions,
                         kMainWindowReservedNames);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const Error& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_TRUE(RecordOf(state.set) == RecordOf(untouched.set)) << c.message;
    EXPECT_EQ(state.captions, untouched.captions);
  }
}

TEST(DefinitionFileTest, MissingFileFailsToOpen) {
  TemporaryFolder folder;
  BuiltIn state;
  ExpectError<EFOpenError>(
      [&] {
        LoadDefinitionFile(folder / "Quenlar.def", state.set, state.captions,
                           kMainWindowReservedNames);
      },
      msg::Format(msg::kFileOpenError, {folder / "Quenlar.def"}));
}

TEST(DefinitionFileTest, WritingReplacesAnExistingFile) {
  TemporaryFolder folder;
  // Longer than the new contents, so old bytes left at the end would show in the comparison.
  SaveRawFile(folder / "Quenlar.def", std::string(100000, 'z'));
  SlotCatalogue captions;
  captions.Assign({"A", "", "B"});
  SaveDefinitionFile(folder / "Quenlar.def", SampleSet(0), captions);
  EXPECT_EQ(LoadRawFile(folder / "Quenlar.def"), RecordOf(SampleSet(0)) + "A\r\n\r\nB\r\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Quenlar.def"});
}

}  // namespace
}  // namespace tavmiro
