/*
 * Checks the block buffering of StreamWriter and StreamReader, and how MemoryStream behaves at its
 * end. RecordingStream sits underneath and notes the size of each call, so the tests can tell how
 * bytes were grouped and not just that they arrived. Reader tests also look at the stream's
 * position afterwards, since bytes read ahead but not used must be given back.
 */
#include "storage/Stream.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

using namespace tavmiro::test;
namespace msg = tavmiro::messages;

// A memory stream that records how many bytes each Read and Write call asked for.
class RecordingStream final : public Stream {
 public:
  explicit RecordingStream(std::size_t size = 0) : memory_(Bytes(size, 0x5A)) {}
  std::vector<std::size_t> reads;
  std::vector<std::size_t> writes;
  // A total over the stream's life, not a limit for each call.
  std::size_t writeLimit = SIZE_MAX;  // bytes taken before writes come up short

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    reads.push_back(buffer.size());
    return memory_.Read(buffer);
  }
  std::size_t Write(std::span<const std::uint8_t> data) override {
    writes.push_back(data.size());
    // With a limit of 20, a write of 50 takes 20, and the next takes 0. The limit must not be set
    // below what was already taken, or the unsigned subtraction would wrap round.
    const std::size_t taken = std::min(data.size(), writeLimit - taken_);
    taken_ += taken;
    return memory_.Write(data.first(taken));
  }
  std::uint64_t Position() const override { return memory_.Position(); }
  void SetPosition(std::uint64_t position) override { memory_.SetPosition(position); }
  std::uint64_t Size() const override { return memory_.Size(); }

 private:
  MemoryStream memory_;
  std::size_t taken_ = 0;
};

TEST(StreamWriterTest, HandsOnFullBlocksAndTheRestOnFlush) {
  RecordingStream stream;
  StreamWriter writer(stream);
  writer.Write(Bytes(5000, 1));
  writer.WriteByte(2);
  EXPECT_EQ(stream.writes, (std::vector<std::size_t>{4096}));
  writer.Write(Bytes(7000, 3));
  // The first 5000 bytes leave 904 gathered, and the single byte makes 905. Adding 7000 gives
  // 7905: one more block goes on and 3809 bytes wait for the flush.
  EXPECT_EQ(stream.writes, (std::vector<std::size_t>{4096, 4096}));
  writer.Flush();
  EXPECT_EQ(stream.writes, (std::vector<std::size_t>{4096, 4096, 3809}));
  EXPECT_EQ(stream.Size(), 12001u);
}

// A large piece that finds nothing gathered goes on in one write of its whole blocks; bytes
// gathered before it are handed on first, in a block of their own.
TEST(StreamWriterTest, LargePiecesGoOnInOneWriteOfWholeBlocks) {
  RecordingStream stream;
  StreamWriter writer(stream);
  writer.Write(Bytes(3 * 4096 + 10, 1));
  EXPECT_EQ(stream.writes, (std::vector<std::size_t>{3 * 4096}));
  // The 10 bytes left over plus 4086 fill one block, and the remaining 8192 go on in one write.
  // Nothing stays gathered, so the flush below must not add an empty write.
  writer.Write(Bytes(4086 + 2 * 4096, 2));
  EXPECT_EQ(stream.writes, (std::vector<std::size_t>{3 * 4096, 4096, 2 * 4096}));
  writer.Flush();
  EXPECT_EQ(stream.writes, (std::vector<std::size_t>{3 * 4096, 4096, 2 * 4096}));
  EXPECT_EQ(stream.Size(), 6u * 4096);
}

TEST(StreamWriterTest, ShortWriteFails) {
  RecordingStream stream;
  stream.writeLimit = 20;
  StreamWriter writer(stream);
  writer.Write(Bytes(50, 1));
  // Fifty bytes are less than a block, so Write merely gathers them; the stream's short count of
  // 20 comes to light in Flush.
  ExpectError<EWriteError>([&] { writer.Flush(); }, std::string(msg::kWriteError));
}

TEST(StreamReaderTest, ReadsAheadInBlocksAndGivesBackTheRest) {
  RecordingStream stream(10000);
  {
    StreamReader reader(stream);
    EXPECT_EQ(reader.ReadByte(), 0x5A);
    EXPECT_EQ(reader.ReadBytes(9).size(), 9u);
    EXPECT_EQ(stream.Position(), 4096u);
    // Bytes read ahead still count as left: 4086 in the buffer and 5904 in the stream make 9990,
    // although the stream itself stands at 4096.
    EXPECT_EQ(reader.BytesLeft(), 9990u);
  }
  EXPECT_EQ(stream.reads, (std::vector<std::size_t>{4096}));
  // The reader's destructor moved the stream back to just behind the 10 bytes used.
  EXPECT_EQ(stream.Position(), 10u);
}

TEST(StreamReaderTest, GivesBackAfterAFailureToo) {
  RecordingStream stream(5000);
  {
    StreamReader reader(stream);
    reader.ReadBytes(30);
    // Only 4970 bytes are left. The failed request must count as using none of them, so the
    // position ends at 30.
    ExpectError<EReadError>([&] { reader.ReadBytes(6000); }, std::string(msg::kReadError));
  }
  EXPECT_EQ(stream.Position(), 30u);
}

TEST(StreamReaderTest, LargeBlocksAndTheEndOfTheStream) {
  MemoryStream stream(ToBytes(std::string(9000, 'a') + "bc"));
  StreamReader reader(stream);
  reader.ReadByte();
  EXPECT_EQ(reader.ReadBytes(8999).size(), 8999u);
  EXPECT_EQ(reader.PeekByte(), 'b');
  // Peeking did not use up the 'b', so it is the low byte here: the number is little-endian,
  // 0x6362.
  EXPECT_EQ(reader.ReadUInt16(), 'b' | ('c' << 8));
  ExpectError<EReadError>([&] { reader.ReadByte(); }, std::string(msg::kReadError));
  reader.GiveBack();
  EXPECT_EQ(stream.Position(), 9002u);
}

TEST(MemoryStreamTest, ReadBufferFailsAtTheEnd) {
  MemoryStream stream(ToBytes("abc"));
  std::uint8_t buffer[4];
  ExpectError<EReadError>([&] { stream.ReadBuffer(buffer); }, std::string(msg::kReadError));
  // Sets the position explicitly, so the check does not depend on where the failed read left it.
  stream.SetPosition(1);
  EXPECT_EQ(ToText(stream.ReadToEnd()), "bc");
}

}  // namespace
}  // namespace tavmiro
