#pragma once
// Small helpers shared by the storage tests: byte strings written the way the stream spells them,
// small synthetic icon sets, and error checks by kind and exact message.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Messages.h"
#include "iconset/ImageList.h"

namespace tavmiro::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
inline std::string ToText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A short string: the length byte, then the text.
inline std::string S(std::string_view text) {
  return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

// Raw bytes given as numbers.
inline std::string Raw(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

inline const std::string kEnds = Raw({0, 0});  // end of properties, end of children

// The head of a record: signature, class name, component name.
inline std::string Head(std::string_view name = "ImageList1",
                        std::string_view className = "TImageList") {
  return "TPF0" + S(className) + S(name);
}

// The set as the stored layout has it, with `count` small pattern images instead of the icons.
inline TImageList SampleSet(int count) {
  TImageList set;
  set.SetName("ImageList1");
  set.SetLeft(120);
  set.SetTop(72);
  for (int i = 0; i < count; ++i) {
    Image image;
    for (int p = 0; p < 256; ++p) {
      image.pixels.push_back(Rgb(static_cast<std::uint8_t>(8 * (p % 16)),
                                 static_cast<std::uint8_t>(8 * (p / 16)),
                                 static_cast<std::uint8_t>(8 * i)));
      image.mask.push_back(p % 16 == 0 ? 1 : 0);
    }
    for (std::size_t p = 0; p < image.pixels.size(); ++p) {
      if (image.mask[p]) image.pixels[p] = colours::kBlack;
    }
    set.AddImage(image);
  }
  return set;
}

// The file layer's messages for a path.
inline std::string OpenError(const std::string& path) {
  return messages::Format(messages::kFileOpenError, {path});
}
inline std::string CreateError(const std::string& path) {
  return messages::Format(messages::kFileCreateError, {path});
}

template <typename Exception>
void ExpectError(const std::function<void()>& operation, const std::string& message) {
  try {
    operation();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), message);
  }
}

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavmiro-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path_); }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }
  // Every name in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Runs a check as an unprivileged user, for the cases where permissions matter: root passes
// every permission check, so when the tests run as root the check runs in a child process as
// "nobody". The check returns an empty text, or what went wrong.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::string result;
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      result = "cannot become nobody";
    } else {
      try {
        result = check();
      } catch (const std::exception& error) {
        result = std::string("unexpected error: ") + error.what();
      }
    }
    [[maybe_unused]] const ssize_t written = ::write(ends[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string result;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) result.append(buffer, got);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

// Lowers the largest file this process may write, so that a write fails part way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

inline void SaveRawFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

inline std::string LoadRawFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}

}  // namespace tavmiro::test
