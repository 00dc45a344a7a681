#include "storage/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void ThrowOpenError(const std::string& fullPath) {
  throw EFOpenError(messages::Format(messages::kFileOpenError, {fullPath}));
}

[[noreturn]] void ThrowCreateError(const std::string& fullPath) {
  throw EFCreateError(messages::Format(messages::kFileCreateError, {fullPath}));
}

// Follows symbolic links (also dangling ones) to the path a write really lands on.
std::string ResolveLinks(const std::string& fullPath) {
  fs::path path = fullPath;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path.string();
    const fs::path link = fs::read_symlink(path, error);
    if (error) return path.string();
    path = link.is_absolute() ? link : (path.parent_path() / link).lexically_normal();
  }
  ThrowCreateError(fullPath);  // a loop of links
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string FullPath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// ---- FileStream

FileStream FileStream::OpenForReading(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) ThrowOpenError(FullPath(path));
  FileStream stream(descriptor);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ThrowOpenError(FullPath(path));
  }
  return stream;
}

FileStream::FileStream(FileStream&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

FileStream::~FileStream() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t FileStream::Read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

std::size_t FileStream::Write(std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = ::write(descriptor_, data.data() + done, data.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

std::uint64_t FileStream::Position() const {
  const off_t position = ::lseek(descriptor_, 0, SEEK_CUR);
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

void FileStream::SetPosition(std::uint64_t position) {
  ::lseek(descriptor_, static_cast<off_t>(position), SEEK_SET);
}

std::uint64_t FileStream::Size() const {
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// ---- AtomicFileWriter

AtomicFileWriter::AtomicFileWriter(const std::string& path)
    : fullPath_(FullPath(path)), target_(ResolveLinks(fullPath_)) {
  mode_t mode = 0666 & ~CurrentUmask();
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists) {
    // Only a regular file is ever replaced; like any writer we must be allowed to write it and
    // no other program may hold it.
    if (!S_ISREG(existing.st_mode)) ThrowCreateError(fullPath_);
    targetLock_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (targetLock_ < 0 || ::flock(targetLock_, LOCK_EX | LOCK_NB) != 0) {
      if (targetLock_ >= 0) ::close(targetLock_);
      targetLock_ = -1;
      ThrowCreateError(fullPath_);
    }
    mode = existing.st_mode & 07777;
  } else if (!fs::is_directory(fs::path(target_).parent_path())) {
    ThrowCreateError(fullPath_);
  }

  const fs::path target(target_);
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) {
    if (targetLock_ >= 0) ::close(targetLock_);
    ThrowCreateError(fullPath_);
  }
  temporaryPath_ = pattern;
  temporary_.emplace(descriptor);
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fchmod(descriptor, mode) != 0) {
    ::unlink(temporaryPath_.c_str());
    if (targetLock_ >= 0) ::close(targetLock_);
    ThrowCreateError(fullPath_);
  }
  if (exists) {
    // Keep the owner where we may (as root, or when nothing changes); otherwise the file
    // becomes ours, as any newly written file would.
    [[maybe_unused]] const int ignored = ::fchown(descriptor, existing.st_uid, existing.st_gid);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  if (targetLock_ >= 0) ::close(targetLock_);
}

void AtomicFileWriter::Commit() {
  if (::fsync(temporary_->Descriptor()) != 0) {
    throw EWriteError(std::string(messages::kWriteError));
  }
  if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0) ThrowCreateError(fullPath_);
  committed_ = true;
  const int folder =
      ::open(fs::path(target_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);  // best effort: the rename itself is already visible
    ::close(folder);
  }
}

}  // namespace tavmiro
