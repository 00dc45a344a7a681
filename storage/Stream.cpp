/*
 * Builds exact-length transfers on top of partial Read and Write, and adds a growable memory
 * stream, a collecting writer and a read-ahead reader. Writer bytes wait in buffer_ until a block
 * is full or Flush() runs, and the direct path is taken only while nothing waits, so order is
 * kept. The reader leaves the stream ahead of its caller, so the stream's own position is right
 * again only after GiveBack().
 */
#include "storage/Stream.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

[[noreturn]] void ThrowReadError() {
  throw EReadError(std::string(messages::kReadError));
}

}  // namespace

void Stream::ReadBuffer(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  // Read may deliver less than asked, so the loop goes on until the buffer is full; only a zero
  // means the end. An empty buffer never calls Read.
  while (done < buffer.size()) {
    const std::size_t got = Read(buffer.subspan(done));
    if (got == 0) ThrowReadError();
    done += got;
  }
}

void Stream::WriteBuffer(std::span<const std::uint8_t> data) {
  if (Write(data) != data.size()) throw EWriteError(std::string(messages::kWriteError));
}

std::vector<std::uint8_t> Stream::ReadToEnd() {
  const std::uint64_t size = Size();
  const std::uint64_t position = Position();
  // A position past the end gives an empty result; the unsigned subtraction would wrap there.
  std::vector<std::uint8_t> bytes(position < size ? static_cast<std::size_t>(size - position) : 0);
  ReadBuffer(bytes);
  return bytes;
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) {
  if (position_ >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::uint64_t>(buffer.size(), bytes_.size() - position_);
  std::memcpy(buffer.data(), bytes_.data() + position_, count);
  position_ += count;
  return count;
}

std::size_t MemoryStream::Write(std::span<const std::uint8_t> data) {
  const std::uint64_t end = position_ + data.size();
  // A write beyond the end fills the gap with zeros: with 4 bytes held and position 6, writing 3
  // bytes makes the size 9 and bytes 4 and 5 zero.
  if (end > bytes_.size()) bytes_.resize(static_cast<std::size_t>(end));
  std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
  position_ = end;
  return data.size();
}

// ---- StreamWriter

void StreamWriter::Write(std::span<const std::uint8_t> data) {
  while (!data.empty()) {
    // Whole blocks go to the stream at once, in one write, when nothing waits before them.
    if (used_ == 0 && data.size() >= buffer_.size()) {
      // For 10,000 bytes, 10,000 % 4,096 is 1,808, so 8,192 go out here and 1,808 are collected
      // below.
      const std::size_t blocks = data.size() - data.size() % buffer_.size();
      stream_.WriteBuffer(data.first(blocks));
      data = data.subspan(blocks);
      continue;
    }
    const std::size_t count = std::min(data.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, data.data(), count);
    used_ += count;
    data = data.subspan(count);
    if (used_ == buffer_.size()) Flush();
  }
}

void StreamWriter::WriteByte(std::uint8_t byte) {
  Write(std::span(&byte, 1));
}

void StreamWriter::Flush() {
  if (used_ == 0) return;  // nothing to hand on
  const std::size_t count = used_;
  // Cleared before the write, so bytes of a write that throws are not sent again by a later
  // Flush().
  used_ = 0;
  stream_.WriteBuffer(std::span(buffer_.data(), count));
}

// ---- StreamReader

StreamReader::~StreamReader() {
  GiveBack();
}

void StreamReader::GiveBack() noexcept {
  if (Buffered() == 0) return;
  try {
    stream_.SetPosition(stream_.Position() - Buffered());
  } catch (...) {
    // The stream cannot move; the reader is going away, so there is nothing left to protect.
  }
  start_ = end_ = 0;
}

bool StreamReader::Fill() {
  // Overwrites the buffer from its start, so callers come here only when Buffered() is 0.
  start_ = 0;
  end_ = stream_.Read(buffer_);
  return end_ > 0;
}

std::uint8_t StreamReader::PeekByte() {
  if (Buffered() == 0 && !Fill()) ThrowReadError();
  return buffer_[start_];
}

std::uint8_t StreamReader::ReadByte() {
  const std::uint8_t byte = PeekByte();
  ++start_;
  return byte;
}

void StreamReader::Read(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    if (Buffered() == 0) {
      // Reached only with an empty buffer, which keeps the order: of 5,000 bytes wanted with 100
      // buffered, the 100 are copied first and the other 4,900 are read directly.
      if (out.size() >= buffer_.size()) {
        // Large blocks (the image data) go straight to the caller's memory.
        stream_.ReadBuffer(out);
        return;
      }
      if (!Fill()) ThrowReadError();
    }
    const std::size_t count = std::min(out.size(), Buffered());
    std::memcpy(out.data(), buffer_.data() + start_, count);
    start_ += count;
    out = out.subspan(count);
  }
}

std::vector<std::uint8_t> StreamReader::ReadBytes(std::size_t count) {
  // Checked before the vector is made, so a count larger than the stream allocates nothing.
  if (count > BytesLeft()) ThrowReadError();
  std::vector<std::uint8_t> bytes(count);
  Read(bytes);
  return bytes;
}

std::uint16_t StreamReader::ReadUInt16() {
  std::array<std::uint8_t, 2> bytes;
  Read(bytes);
  return GetLittle16(bytes);
}

std::uint32_t StreamReader::ReadUInt32() {
  std::array<std::uint8_t, 4> bytes;
  Read(bytes);
  return GetLittle32(bytes);
}

std::uint64_t StreamReader::BytesLeft() const {
  const std::uint64_t size = stream_.Size();
  const std::uint64_t position = stream_.Position();
  // In a 10,000-byte stream, one block read and 96 bytes consumed leave 5,904 + 4,000 = 9,904.
  return (size > position ? size - position : 0) + Buffered();
}

}  // namespace tavmiro
