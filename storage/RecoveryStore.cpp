#include "storage/RecoveryStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>

#include "base/Errors.h"
#include "storage/File.h"
#include "storage/IconSetFile.h"

namespace tavmiro {
namespace {

constexpr std::string_view kSignatureLine = "tavmiro recovery 1";
constexpr std::string_view kProcessKey = "process ";
constexpr std::string_view kStartedKey = "started ";
constexpr std::string_view kTimeKey = "time ";
constexpr std::string_view kSetKey = "set ";
constexpr std::string_view kFileKey = "file ";

constexpr std::string_view kFolderName = "tavmiro";
constexpr unsigned kFolderMode = 0700;
// A record is a few lines; anything much longer is not one of ours.
constexpr std::uint64_t kMaxRecordBytes = 64 * 1024;
// The field of /proc/<pid>/stat that holds the start time, counted from 1.
constexpr int kStartTimeField = 22;

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\') {
      out += '\\';
    } else if (text[i] == 'n') {
      out += '\n';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The value of a line "<key><value>", or nothing when the line has another key.
std::optional<std::string_view> Value(std::string_view line, std::string_view key) {
  if (line.substr(0, key.size()) != key) return std::nullopt;
  return line.substr(key.size());
}

// A name in the folder itself: no path, and none of the folder's own entries.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return user->pw_dir;
  }
  return "/";
}

// The record's text; nothing when it cannot be opened now (its window is saving it: the file
// layer's lock), and a text that is no record when it is too long to be one.
std::optional<std::string> LoadRecordText(const std::string& path) {
  std::optional<FileStream> file;
  try {
    file.emplace(FileStream::OpenForReading(path));
  } catch (const Error&) {
    return std::nullopt;
  }
  if (file->Size() > kMaxRecordBytes) return std::string();
  std::string text(static_cast<std::size_t>(file->Size()), '\0');
  text.resize(file->Read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())));
  return text;
}

}  // namespace

std::string RecoveryRecordText(const RecoveryRecord& record) {
  std::string text(kSignatureLine);
  text += '\n';
  text += std::string(kProcessKey) + std::to_string(record.processId) + '\n';
  text += std::string(kStartedKey) + std::to_string(record.processStart) + '\n';
  text += std::string(kTimeKey) + std::to_string(record.stepTime) + '\n';
  text += std::string(kSetKey) + Escaped(record.setName) + '\n';
  if (!record.file.empty()) text += std::string(kFileKey) + Escaped(record.file) + '\n';
  return text;
}

std::optional<RecoveryRecord> ParseRecoveryRecord(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 5 || lines.size() > 6 || lines[0] != kSignatureLine) return std::nullopt;

  RecoveryRecord record;
  const auto process = Value(lines[1], kProcessKey);
  const auto started = Value(lines[2], kStartedKey);
  const auto time = Value(lines[3], kTimeKey);
  const auto set = Value(lines[4], kSetKey);
  if (!process || !started || !time || !set) return std::nullopt;
  const auto processId = ParseNumber<std::int64_t>(*process);
  const auto processStart = ParseNumber<std::uint64_t>(*started);
  const auto stepTime = ParseNumber<std::int64_t>(*time);
  const auto setName = Unescaped(*set);
  if (!processId || *processId <= 0 || !processStart || !stepTime || !setName ||
      !PlainName(*setName)) {
    return std::nullopt;
  }
  record.processId = *processId;
  record.processStart = *processStart;
  record.stepTime = *stepTime;
  record.setName = *setName;
  if (lines.size() == 6) {
    const auto file = Value(lines[5], kFileKey);
    if (!file) return std::nullopt;
    const auto unescaped = Unescaped(*file);
    if (!unescaped || unescaped->empty()) return std::nullopt;
    record.file = *unescaped;
  }
  return record;
}

std::string RecoveryFolder() {
  // A relative state folder is to be ignored, as if it were unset.
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string base = state != nullptr && state[0] == '/'
                               ? std::string(state)
                               : JoinPath(JoinPath(HomeFolder(), ".local"), "state");
  return JoinPath(base, std::string(kFolderName));
}

std::optional<std::uint64_t> ProcessStartTime(std::int64_t processId) {
  std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field, the program's name in brackets, may hold spaces and brackets itself: the
  // fields are counted from the last ")".
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(text).substr(nameEnd + 1);
  for (int field = 3;; ++field) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    if (field == kStartTimeField) return ParseNumber<std::uint64_t>(rest.substr(0, end));
    rest.remove_prefix(end);
  }
}

bool RecordedProcessRuns(const RecoveryRecord& record) {
  const std::optional<std::uint64_t> start = ProcessStartTime(record.processId);
  return start && *start == record.processStart;
}

std::string RecoveryStore::SetPath(const RecoveryPair& pair) const {
  return JoinPath(folder_, pair.record.setName);
}

std::string RecoveryStore::RecordPath(const std::string& id) const {
  return JoinPath(folder_, id + std::string(kRecordSuffix));
}

void RecoveryStore::Save(const std::string& id, const TImageList& set,
                         RecoveryRecord record) const {
  MakeFolder(folder_, kFolderMode);
  record.setName = id + std::string(kSetSuffix);
  // The names are the program's own, in its own folder: a link planted under one is refused.
  SaveIconSetFile(JoinPath(folder_, record.setName), set, FinalLink::kRefuse);
  const std::string text = RecoveryRecordText(record);
  SaveFile(RecordPath(id),
           std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
           FinalLink::kRefuse);
}

std::vector<RecoveryPair> RecoveryStore::List() const {
  std::vector<FolderEntry> entries;
  try {
    entries = ListFolder(folder_);
  } catch (const Error&) {
    return {};
  }
  const auto isFile = [&](const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const FolderEntry& entry) {
      return entry.regularFile && entry.name == name;
    });
  };
  std::vector<RecoveryPair> pairs;
  for (const FolderEntry& entry : entries) {
    if (!entry.regularFile || !EndsWith(entry.name, kRecordSuffix)) continue;
    RecoveryPair pair;
    pair.id = entry.name.substr(0, entry.name.size() - kRecordSuffix.size());
    if (pair.id.empty()) continue;
    const std::optional<std::string> text = LoadRecordText(JoinPath(folder_, entry.name));
    if (!text) continue;  // busy: for a later look
    const std::optional<RecoveryRecord> record = ParseRecoveryRecord(*text);
    // A record names its own set and no other pair's.
    if (record && record->setName == pair.id + std::string(kSetSuffix)) {
      pair.record = *record;
    } else {
      pair.damaged = true;
      pair.record.setName = pair.id + std::string(kSetSuffix);
    }
    // A record whose set is missing is not a pair (yet); a damaged one is reported all the same.
    if (pair.damaged || isFile(pair.record.setName)) pairs.push_back(std::move(pair));
  }
  return pairs;
}

void RecoveryStore::Remove(const std::string& id) const {
  RecoveryPair pair;
  pair.id = id;
  pair.record.setName = id + std::string(kSetSuffix);
  Remove(pair);
}

void RecoveryStore::Remove(const RecoveryPair& pair) const {
  // The record goes first: a pair without it is never offered.
  ::unlink(RecordPath(pair.id).c_str());
  ::unlink(SetPath(pair).c_str());
}

}  // namespace tavmiro
