#pragma once
// The file layer: every icon set and definition file is opened or created here.
// - Opened for reading: the file must be a regular file; an exclusive advisory lock keeps other
//   programs (that lock too) from writing it while we read. Failure: EFOpenError
//   "ファイル %s は開けません" with the full path.
// - Created for writing: the bytes go to a locked temporary file in the same folder, which
//   replaces the target only when every byte is written and flushed, so a failed save leaves
//   the previous file as it was. The target keeps its permissions, and a symbolic link is
//   written through to the file it names. Failure to create: EFCreateError
//   "ファイル %s を作成できません" with the full path; a short write: EWriteError.

#include <optional>
#include <string>

#include "storage/Stream.h"

namespace tavmiro {

// The absolute form of a path, as messages show it.
std::string FullPath(const std::string& path);

// A stream over an open file descriptor, which it owns.
class FileStream final : public Stream {
 public:
  // Opens an existing regular file for reading with an exclusive lock.
  static FileStream OpenForReading(const std::string& path);

  explicit FileStream(int descriptor) : descriptor_(descriptor) {}
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&&) = delete;
  FileStream(const FileStream&) = delete;
  ~FileStream() override;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  std::size_t Write(std::span<const std::uint8_t> data) override;
  std::uint64_t Position() const override;
  void SetPosition(std::uint64_t position) override;
  std::uint64_t Size() const override;

  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// Creates a file by way of a temporary file beside it. Write through GetStream(), then Commit();
// without a successful Commit() the temporary file is removed and the target is untouched.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  Stream& GetStream() { return *temporary_; }
  // Flushes the bytes to the disk and puts the file in place of the target.
  // EWriteError when the flush fails, EFCreateError when the file cannot be put in place.
  void Commit();

  const std::string& TemporaryPath() const { return temporaryPath_; }

 private:
  std::string fullPath_;  // as the user named it, for messages
  std::string target_;    // the file actually replaced (symbolic links followed)
  std::string temporaryPath_;
  int targetLock_ = -1;
  std::optional<FileStream> temporary_;
  bool committed_ = false;
};

}  // namespace tavmiro
