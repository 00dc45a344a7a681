#pragma once
// The recovery pairs of the editor's windows: while a window's set has unsaved changes, its set
// is kept in the user's state folder so that a killed or crashed program loses nothing.
//
// A pair is two files in the folder, named after the window's id:
//   <id>.cmp     the set, byte for byte as Save writes it; written first
//   <id>.record  a few text lines, written last, so only a pair with both is ever offered:
//                  tavmiro recovery 1
//                  process <pid>
//                  started <the process's start time, field 22 of /proc/<pid>/stat>
//                  time <the step's time, seconds since 1970-01-01 UTC>
//                  set <id>.cmp
//                  file <the icon set file last opened or saved, "\" and line breaks escaped>
//                (no "file" line: the set has no file yet)
// Both are written by the file layer's safe save: a crash while writing leaves the previous one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "iconset/ImageList.h"

namespace tavmiro {

struct RecoveryRecord {
  std::int64_t processId = 0;
  std::uint64_t processStart = 0;  // in clock ticks after boot, as the kernel reports it
  std::int64_t stepTime = 0;       // seconds since the epoch
  std::string setName;             // the pair's .cmp, a name in the same folder
  std::string file;                // empty: none
};

// The record's text, and back; nothing when the text is not a whole record.
std::string RecoveryRecordText(const RecoveryRecord& record);
std::optional<RecoveryRecord> ParseRecoveryRecord(std::string_view text);

// $XDG_STATE_HOME/tavmiro, or ~/.local/state/tavmiro when it is unset, empty or not absolute.
std::string RecoveryFolder();

// The start time of a running process (field 22 of /proc/<pid>/stat), nothing when it has none.
std::optional<std::uint64_t> ProcessStartTime(std::int64_t processId);
// The record's process still runs: its id is taken by a process that started when it did.
bool RecordedProcessRuns(const RecoveryRecord& record);

// One record found in the folder. A record that cannot be read or parsed is `damaged`.
struct RecoveryPair {
  std::string id;
  RecoveryRecord record;
  bool damaged = false;
};

class RecoveryStore {
 public:
  static constexpr std::string_view kSetSuffix = ".cmp";
  static constexpr std::string_view kRecordSuffix = ".record";

  explicit RecoveryStore(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  std::string SetPath(const RecoveryPair& pair) const;
  std::string RecordPath(const std::string& id) const;

  // Makes the folder (mode 0700) when it is missing, writes the set as `<id>.cmp`, then the
  // record (its set name filled in) as `<id>.record`. The file layer's errors.
  void Save(const std::string& id, const TImageList& set, RecoveryRecord record) const;
  // Every record in the folder whose set is there too (a damaged record counts with whatever
  // set its id names), in no order. A record that cannot be opened just now (its window holds it
  // while saving it) is left out; a missing or unreadable folder holds none.
  std::vector<RecoveryPair> List() const;
  // Removes the pair's files; a file already gone is no error, nor is one that cannot go.
  void Remove(const std::string& id) const;
  void Remove(const RecoveryPair& pair) const;

 private:
  std::string folder_;
};

}  // namespace tavmiro
