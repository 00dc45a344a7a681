#pragma once
// Byte streams: a seekable stream interface, a memory stream, and the buffered reader and writer
// that the component stream uses. The writer hands bytes on in blocks of 4,096; the reader reads
// ahead in blocks of up to 4,096 and gives back what it did not use, so the underlying stream
// stands exactly after the last byte consumed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavmiro {

class Stream {
 public:
  virtual ~Stream() = default;

  // Reads up to buffer.size() bytes at the position; returns how many were read (0 at the end).
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  // Writes at the position; returns how many bytes were taken (fewer on failure).
  virtual std::size_t Write(std::span<const std::uint8_t> data) = 0;
  virtual std::uint64_t Position() const = 0;
  virtual void SetPosition(std::uint64_t position) = 0;
  virtual std::uint64_t Size() const = 0;

  // Reads exactly buffer.size() bytes; EReadError "ストリームからの読み込みエラー" when fewer are
  // there.
  void ReadBuffer(std::span<std::uint8_t> buffer);
  // Writes every byte; EWriteError "ストリームへの書き込みエラー" when fewer are taken.
  void WriteBuffer(std::span<const std::uint8_t> data);
  // Every byte from the position to the end.
  std::vector<std::uint8_t> ReadToEnd();
};

class MemoryStream final : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  std::size_t Write(std::span<const std::uint8_t> data) override;
  std::uint64_t Position() const override { return position_; }
  void SetPosition(std::uint64_t position) override { position_ = position; }
  std::uint64_t Size() const override { return bytes_.size(); }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

inline constexpr std::size_t kStreamBufferSize = 4096;

// Collects output and hands it to the stream whenever 4,096 bytes are gathered, and on Flush();
// the whole blocks of a larger piece that finds nothing gathered go to the stream in one write.
// Bytes not flushed are dropped with the writer (a failed write discards them anyway).
class StreamWriter {
 public:
  explicit StreamWriter(Stream& stream) : stream_(stream) {}
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  void Write(std::span<const std::uint8_t> data);
  void WriteByte(std::uint8_t byte);
  // Hands the collected bytes to the stream; EWriteError on a short write.
  void Flush();

 private:
  Stream& stream_;
  std::array<std::uint8_t, kStreamBufferSize> buffer_{};
  std::size_t used_ = 0;
};

// Reads ahead in blocks of up to 4,096 bytes. GiveBack() (also run by the destructor, so on
// success and on failure alike) moves the stream back by the bytes read ahead but not consumed.
class StreamReader {
 public:
  explicit StreamReader(Stream& stream) : stream_(stream) {}
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;
  ~StreamReader();

  // All raise EReadError "ストリームからの読み込みエラー" when the stream ends first.
  std::uint8_t ReadByte();
  std::uint8_t PeekByte();
  void Read(std::span<std::uint8_t> out);
  std::vector<std::uint8_t> ReadBytes(std::size_t count);
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();

  // Bytes left in the stream after the last byte consumed.
  std::uint64_t BytesLeft() const;
  void GiveBack() noexcept;

 private:
  bool Fill();
  std::size_t Buffered() const { return end_ - start_; }

  Stream& stream_;
  std::array<std::uint8_t, kStreamBufferSize> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace tavmiro
