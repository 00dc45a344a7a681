#include "storage/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

// As many links as the kernel follows in one path before it reports a loop.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void ThrowOpenError(const std::string& fullPath) {
  throw EFOpenError(messages::Format(messages::kFileOpenError, {fullPath}));
}

[[noreturn]] void ThrowCreateError(const std::string& fullPath) {
  throw EFCreateError(messages::Format(messages::kFileCreateError, {fullPath}));
}

[[noreturn]] void ThrowWriteError() {
  throw EWriteError(std::string(messages::kWriteError));
}

// The largest file this process may write, or nothing when it may write files of any size.
std::optional<std::uint64_t> CurrentFileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A path's folder part and last component: "a/b/c" is "a/b" and "c", "c" is "." and "c", "/c" is
// "/" and "c". A path ending in "/" has an empty last component.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
    return;
  }
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

// The text of the symbolic link `name` in the folder, or nothing when it cannot be read.
std::optional<std::string> ReadLink(int folder, const std::string& name) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    if (buffer.size() > (std::size_t{1} << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

bool WriteAll(int descriptor, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool ReadAll(int descriptor, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return false;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

// Replaces the whole content of the file with the bytes and flushes them to the disk.
bool Rewrite(int descriptor, const std::vector<std::uint8_t>& bytes) {
  return ::ftruncate(descriptor, 0) == 0 && WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
}

// Gives the copy every extended attribute of the original (user attributes, access lists, ...).
bool CopyExtendedAttributes(int original, int copy) {
  const ssize_t listSize = ::flistxattr(original, nullptr, 0);
  if (listSize < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<std::size_t>(listSize));
  const ssize_t listed = ::flistxattr(original, names.data(), names.size());
  if (listed < 0) return false;
  std::vector<char> value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t size = ::fgetxattr(original, name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(original, name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(copy, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
      return false;
    }
  }
  return true;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& letter : suffix) letter = kLetters[pick(generator)];
  return suffix;
}

}  // namespace

std::string FullPath(const std::string& path) {
  std::string absolute = path;
  if (path.empty() || path.front() != '/') {
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr) return path;
    absolute = std::string(current) + "/" + path;
    std::free(current);
  }
  std::string result;
  for (std::size_t start = 0; start <= absolute.size();) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string_view component(absolute.data() + start, end - start);
    if (!component.empty() && component != ".") {
      result += '/';
      result += component;
    }
    start = end + 1;
  }
  return result.empty() ? "/" : result;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<FolderEntry> ListFolder(const std::string& path) {
  // O_NONBLOCK: a named pipe under the name is refused (not a folder), never waited on.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) ThrowOpenError(FullPath(path));
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(descriptor), ::closedir);
  if (!listing) {
    ::close(descriptor);
    ThrowOpenError(FullPath(path));
  }
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) {
      if (errno != 0) ThrowOpenError(FullPath(path));
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    bool regularFile = false;
    if (::fstatat(::dirfd(listing.get()), name.c_str(), &info, 0) == 0) {
      regularFile = S_ISREG(info.st_mode);
    } else if (errno != ENOENT) {
      ThrowOpenError(FullPath(JoinPath(path, name)));  // a loop of links, most likely
    }
    entries.push_back({name, regularFile});
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

void MakeFolder(const std::string& path) {
  const std::string fullPath = FullPath(path);
  if (path.empty()) ThrowCreateError(fullPath);
  std::string folder = path.front() == '/' ? "/" : "";
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      folder.append(path, start, end - start);
      struct stat info {};
      if ((::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) ||
          ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        ThrowCreateError(fullPath);
      }
      folder += '/';
    }
    start = end + 1;
  }
}

void CheckPlainFileName(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    ThrowCreateError(FullPath(path));
  }
  if (!S_ISREG(info.st_mode)) ThrowCreateError(FullPath(path));
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

int OpenRegularFile(const std::string& path, FileLock lock) {
  // Without O_NONBLOCK a named pipe would wait for a writer; it is refused below instead.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) ThrowOpenError(FullPath(path));
  struct stat info {};
  const int operation = (lock == FileLock::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0 ||
      ::flock(descriptor, operation) != 0) {
    ::close(descriptor);
    ThrowOpenError(FullPath(path));
  }
  return descriptor;
}

// ---- FileStream

FileStream FileStream::OpenForReading(const std::string& path) {
  return FileStream(OpenRegularFile(path, FileLock::Exclusive));
}

FileStream::FileStream(FileStream&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

FileStream::~FileStream() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

FileIdentity FileStream::Identity() const {
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) return {};
  return IdentityOf(info);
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

// ---- FileWriter

FileWriter::FileWriter(const std::string& path, FinalLink finalLink)
    : fullPath_(FullPath(path)), finalLink_(finalLink), sizeLimit_(CurrentFileSizeLimit()) {
  try {
    ResolveTarget(path);
    struct stat existing {};
    if (::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) ThrowCreateError(fullPath_);
      // A new file: written beside its name and renamed, so a failure leaves nothing.
      if (!TryCreateTemporary(0666 & ~CurrentUmask())) ThrowCreateError(fullPath_);
      return;
    }
    // Only a regular file is ever replaced; like any writer we must be allowed to write it and
    // no other program may hold it.
    if (!S_ISREG(existing.st_mode)) ThrowCreateError(fullPath_);
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    target_ = ::openat(folder_, name_.c_str(), O_RDWR | flags);
    targetReadable_ = target_ >= 0;
    if (target_ < 0 && errno == EACCES)
      target_ = ::openat(folder_, name_.c_str(), O_WRONLY | flags);
    struct stat opened {};
    if (target_ < 0 || ::fstat(target_, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(target_, LOCK_EX | LOCK_NB) != 0) {
      ThrowCreateError(fullPath_);
    }
    // A replacement must be the same file to everyone who knows it: the same owner, group,
    // permissions and attributes, and no other name still showing the old bytes. Where that
    // cannot be had, the file is rewritten in place.
    if (opened.st_nlink == 1 && TryCreateTemporary(opened.st_mode & 07777) && !KeepsIdentity()) {
      RemoveTemporary();
    }
  } catch (...) {
    RemoveTemporary();
    if (target_ >= 0) ::close(target_);
    if (folder_ >= 0) ::close(folder_);
    throw;
  }
}

FileWriter::~FileWriter() {
  if (!committed_) RemoveTemporary();
  if (target_ >= 0) ::close(target_);
  if (folder_ >= 0) ::close(folder_);
}

// Finds the folder and name that open(path) reaches: the folder part is opened by the kernel
// (so ".." is taken after the links before it, never folded as text), then each symbolic link in
// the last component is followed relative to the folder that holds it.
void FileWriter::ResolveTarget(const std::string& path) {
  std::string folder;
  SplitPath(path, folder, name_);
  if (name_.empty()) ThrowCreateError(fullPath_);
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) ThrowCreateError(fullPath_);
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    struct stat info {};
    if (::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(info.st_mode)) {
      return;  // the file itself, or no file yet
    }
    if (finalLink_ == FinalLink::kRefuse) ThrowCreateError(fullPath_);
    const std::optional<std::string> link = ReadLink(folder_, name_);
    if (!link || link->empty()) ThrowCreateError(fullPath_);
    std::string linkFolder;
    SplitPath(*link, linkFolder, name_);
    if (name_.empty()) ThrowCreateError(fullPath_);
    const int base = link->front() == '/' ? AT_FDCWD : folder_;
    const int next = ::openat(base, linkFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) ThrowCreateError(fullPath_);
    ::close(folder_);
    folder_ = next;
  }
  ThrowCreateError(fullPath_);  // a loop of links
}

// A temporary file in the target's folder, locked, with the given permissions. Its name is short
// so that it fits wherever the target's name fits.
bool FileWriter::TryCreateTemporary(unsigned mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ".tavmiro-" + RandomSuffix();
    const int descriptor =
        ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    temporary_.emplace(descriptor);
    temporaryName_ = name;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fchmod(descriptor, mode) != 0) {
      RemoveTemporary();
      return false;
    }
    return true;
  }
  return false;
}

// Gives the temporary file the target's owner, group, permissions and extended attributes;
// false when one of them cannot be kept.
bool FileWriter::KeepsIdentity() {
  struct stat original {};
  struct stat copy {};
  const int descriptor = temporary_->Descriptor();
  if (::fstat(target_, &original) != 0 || ::fstat(descriptor, &copy) != 0) return false;
  if (original.st_uid != copy.st_uid || original.st_gid != copy.st_gid) {
    // A change of owner may clear the set-id bits, so the permissions are set again after it.
    if (::fchown(descriptor, original.st_uid, original.st_gid) != 0 ||
        ::fchmod(descriptor, original.st_mode & 07777) != 0) {
      return false;
    }
  }
  return CopyExtendedAttributes(target_, descriptor);
}

void FileWriter::RemoveTemporary() {
  if (!temporary_) return;
  ::unlinkat(folder_, temporaryName_.c_str(), 0);
  temporary_.reset();
  temporaryName_.clear();
}

void FileWriter::CheckSizeLimit(std::uint64_t size) const {
  if (sizeLimit_ && size > *sizeLimit_) ThrowCreateError(fullPath_);
}

Stream& FileWriter::GetStream() {
  if (temporary_) return temporaryStream_;
  return inPlaceBytes_;
}

std::size_t FileWriter::TemporaryStream::Read(std::span<std::uint8_t> buffer) {
  return writer_.temporary_->Read(buffer);
}

std::size_t FileWriter::TemporaryStream::Write(std::span<const std::uint8_t> data) {
  writer_.CheckSizeLimit(Position() + data.size());
  return writer_.temporary_->Write(data);
}

std::uint64_t FileWriter::TemporaryStream::Position() const {
  return writer_.temporary_->Position();
}

void FileWriter::TemporaryStream::SetPosition(std::uint64_t position) {
  writer_.temporary_->SetPosition(position);
}

std::uint64_t FileWriter::TemporaryStream::Size() const {
  return writer_.temporary_->Size();
}

void FileWriter::Commit() {
  if (temporary_) {
    CommitByRename();
  } else {
    CommitInPlace();
  }
  committed_ = true;
}

void FileWriter::CommitByRename() {
  if (::fsync(temporary_->Descriptor()) != 0) ThrowWriteError();
  if (::renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0) {
    ThrowCreateError(fullPath_);
  }
  temporary_.reset();  // renamed: nothing to remove any more
  temporaryName_.clear();
  const int folder = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);  // best effort: the rename itself is already visible
    ::close(folder);
  }
}

// The new bytes are all in memory by now; only then is the file cut and rewritten, and on any
// failure its old bytes are written back. A file we may write but not read has no old bytes to
// restore. Both must fit under the file-size limit before the file is cut: a restore that fails
// leaves the file cut short.
void FileWriter::CommitInPlace() {
  CheckSizeLimit(inPlaceBytes_.Size());
  std::vector<std::uint8_t> previous;
  if (targetReadable_ && !ReadAll(target_, previous)) ThrowWriteError();
  CheckSizeLimit(previous.size());
  if (Rewrite(target_, inPlaceBytes_.Bytes())) return;
  if (targetReadable_) Rewrite(target_, previous);
  ThrowWriteError();
}

void SaveFile(const std::string& path, std::span<const std::uint8_t> bytes, FinalLink finalLink) {
  FileWriter file(path, finalLink);
  file.GetStream().WriteBuffer(bytes);
  file.Commit();
}

}  // namespace tavmiro
