#pragma once
// The file layer: every icon set, definition file and picture file is opened or created here.
// - Opened for reading: never blocks (a named pipe or a device is refused, not waited on), the
//   file must be a regular file, and an advisory lock keeps other programs (that lock too) from
//   writing it while we read. Failure: EFOpenError "ファイル %s は開けません" with the full path.
// - Saved: the file that open(path) reaches is the one written, whatever symbolic links and ".."
//   the path holds. A new file, or one that a replacement keeps as it was (owner, group,
//   permissions, extended attributes, a single name), is written to a temporary file beside it
//   and renamed over it once every byte is flushed. Otherwise (a folder we may not write, a second
//   hard link, an owner we cannot keep) the file is rewritten in place, with its old bytes kept in
//   memory and written back if the new ones fail. Either way a failed save leaves the previous
//   file as it was. Failure to create: EFCreateError "ファイル %s を作成できません" with the full
//   path; a short write or a failed flush: EWriteError.

#include <memory>
#include <optional>
#include <string>

#include "storage/Stream.h"

namespace tavmiro {

// The absolute form of a path, as messages show it. "." components and repeated slashes go,
// ".." stays: folding it as text could name another file than the one the kernel reaches.
std::string FullPath(const std::string& path);

enum class FileLock { Shared, Exclusive };

// Opens an existing regular file for reading, without blocking, and locks it. Returns the
// descriptor (the caller closes it). EFOpenError with the full path otherwise.
int OpenRegularFile(const std::string& path, FileLock lock);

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

// Saves one file. Write through GetStream(), then Commit(); without a successful Commit() the
// target is untouched and no temporary file is left.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  Stream& GetStream();
  // Puts the bytes in place and flushes them to the disk.
  // EWriteError when a write or the flush fails, EFCreateError when the file cannot be put in
  // place.
  void Commit();

  // True when the file is rewritten in place rather than replaced.
  bool InPlace() const { return !temporary_.has_value(); }
  // The temporary file's name in the target's folder (empty when writing in place).
  const std::string& TemporaryName() const { return temporaryName_; }

 private:
  void ResolveTarget(const std::string& path);
  bool TryCreateTemporary(unsigned mode);
  bool KeepsIdentity();
  void CommitByRename();
  void CommitInPlace();
  void RemoveTemporary();

  std::string fullPath_;  // as the user named it, for messages
  int folder_ = -1;       // the folder that holds the file actually written
  std::string name_;      // the file's name in that folder (symbolic links followed)
  int target_ = -1;       // the existing file, held locked; -1 for a new file
  bool targetReadable_ = false;
  std::string temporaryName_;
  std::optional<FileStream> temporary_;
  MemoryStream inPlaceBytes_;
  bool committed_ = false;
};

}  // namespace tavmiro
