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
//   file as it was, and no temporary file. Failure to create: EFCreateError "ファイル %s を作成
//   できません" with the full path; a short write or a failed flush: EWriteError.
// - The largest file this process may write (RLIMIT_FSIZE) is known before a byte is written: a
//   save that would pass it, or an in-place save whose old bytes could not be written back, is
//   refused with the create error while the file is still as it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/Stream.h"

namespace tavmiro {

// The absolute form of a path, as messages show it. "." components and repeated slashes go,
// ".." stays: folding it as text could name another file than the one the kernel reaches.
std::string FullPath(const std::string& path);

// The path of `name` in the folder `folder` names.
std::string JoinPath(const std::string& folder, const std::string& name);

// A write past the file-size limit then fails with an error instead of ending the program. Every
// program of ours calls it first thing.
void IgnoreFileSizeSignal();

// What tells one state of a file from another: the file itself (device and inode) and its size
// and modification time. A file changed or replaced since has another identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file the path reaches (symbolic links followed), or nothing when there is
// none (deleted, or a name that cannot be reached).
std::optional<FileIdentity> IdentifyFile(const std::string& path);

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
  // The identity of the open file as it is now.
  FileIdentity Identity() const;

 private:
  int descriptor_;
};

// One name in a folder, and whether it reaches a regular file (symbolic links followed; a link
// that leads nowhere does not).
struct FolderEntry {
  std::string name;
  bool regularFile = false;
};

// The names in the folder, "." and ".." left out, in byte order. EFOpenError with the full path
// for a folder that is missing or is not a folder, and with the entry's full path for an entry
// whose links go round in a loop.
std::vector<FolderEntry> ListFolder(const std::string& path);

// Makes the folder and every missing folder above it; one that is already there is kept.
// EFCreateError with the full path when it cannot be made, a file standing in its place or
// above it.
void MakeFolder(const std::string& path);

// What a save does with a symbolic link under the name it writes.
enum class FinalLink {
  kFollow,  // writes the file the link reaches, as open(path) would
  kRefuse,  // refuses it with the create error: for names the program chose itself in a folder
};

// EFCreateError with the full path when something other than a regular file, or a symbolic link,
// already has the name; nothing when it is free or a regular file. Lets a program that writes
// many files check every name before it writes the first.
void CheckPlainFileName(const std::string& path);

// Saves one file. Write through GetStream(), then Commit(); without a successful Commit() the
// target is untouched and no temporary file is left.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path, FinalLink finalLink = FinalLink::kFollow);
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
  void CheckSizeLimit(std::uint64_t size) const;

  // The temporary file as the save fills it: a write that would take it past the file-size
  // limit is refused with the create error before any of it reaches the disk.
  class TemporaryStream final : public Stream {
   public:
    explicit TemporaryStream(FileWriter& writer) : writer_(writer) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override;
    std::size_t Write(std::span<const std::uint8_t> data) override;
    std::uint64_t Position() const override;
    void SetPosition(std::uint64_t position) override;
    std::uint64_t Size() const override;

   private:
    FileWriter& writer_;
  };

  std::string fullPath_;  // as the user named it, for messages
  FinalLink finalLink_;
  int folder_ = -1;   // the folder that holds the file actually written
  std::string name_;  // the file's name in that folder (symbolic links followed)
  int target_ = -1;   // the existing file, held locked; -1 for a new file
  bool targetReadable_ = false;
  std::string temporaryName_;
  std::optional<FileStream> temporary_;
  TemporaryStream temporaryStream_{*this};
  MemoryStream inPlaceBytes_;
  bool committed_ = false;
  // The largest file this process may write, as it was when the save began; none: no limit.
  std::optional<std::uint64_t> sizeLimit_;
};

// Saves the bytes as the whole file, as FileWriter does.
void SaveFile(const std::string& path, std::span<const std::uint8_t> bytes,
              FinalLink finalLink = FinalLink::kFollow);

}  // namespace tavmiro
