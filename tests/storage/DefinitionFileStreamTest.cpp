// The definition file read from a stream in memory (what LoadDefinitionFile does with the file).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "commands/ReservedNames.h"
#include "iconset/ImageList.h"
#include "iconset/SlotCatalogue.h"
#include "storage/ComponentStream.h"
#include "storage/DefinitionFile.h"
#include "storage/Stream.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;

Bytes RecordThen(const std::string& text) {
  MemoryStream stream;
  WriteComponentStream(stream, SampleSet(2));
  Bytes bytes = stream.Bytes();
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

TEST(DefinitionFileStreamTest, ReadsTheRecordAndTheCaptionsToTheEnd) {
  MemoryStream stream(RecordThen("A\r\n\r\nB"));
  TImageList set;
  SlotCatalogue captions;
  ReadDefinitionFile(stream, set, captions, kMainWindowReservedNames);
  EXPECT_EQ(set.ImageCount(), 2);
  EXPECT_EQ(captions.Captions(), (std::vector<std::string>{"A", "", "B"}));
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(DefinitionFileStreamTest, AMegabyteOfLineEndsGivesAsManyEmptyCaptions) {
  // The caption text the definition file fuzz target found slowest to read.
  MemoryStream stream(RecordThen(std::string(1 << 20, '\n')));
  TImageList set;
  SlotCatalogue captions;
  ReadDefinitionFile(stream, set, captions, kMainWindowReservedNames);
  ASSERT_EQ(captions.Count(), 1 << 20);
  EXPECT_EQ(captions.Caption(0), "");
  EXPECT_EQ(captions.Caption((1 << 20) - 1), "");
}

}  // namespace
}  // namespace tavmiro
