#pragma once
// Random-access bytes a picture is read from: a file kept open while the picture lives, or memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tavmiro {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to buffer.size() bytes starting at offset; returns how many bytes were there.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const = 0;
  // The first offset at or after `offset` that may hold a byte other than zero (at most Size()):
  // every byte before it reads as zero. A file answers with the holes the file system keeps, so
  // readers can pass over gigabytes of a sparse file without reading them. Sources that cannot
  // tell answer `offset`.
  virtual std::uint64_t NextDataOffset(std::uint64_t offset) const { return offset; }
};

// Bytes in memory that someone else keeps alive for as long as the source and every picture read
// from it live.
class BorrowedByteSource final : public ByteSource {
 public:
  explicit BorrowedByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// Bytes in memory that the source keeps itself.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
    return BorrowedByteSource(bytes_).ReadAt(offset, buffer);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace tavmiro
