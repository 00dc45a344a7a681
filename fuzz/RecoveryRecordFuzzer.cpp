// The record of a recovery pair: a few text lines. What parses is written and parses back the
// same, and never names a set outside its folder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzSupport.h"
#include "storage/RecoveryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<RecoveryRecord> record = ParseRecoveryRecord(text);
  if (!kFollowUpChecks || !record) return 0;
  Check(record->processId > 0, "a record of no process");
  Check(!record->setName.empty() && record->setName.find('/') == std::string_view::npos,
        "a set outside the folder");
  const std::optional<RecoveryRecord> again = ParseRecoveryRecord(RecoveryRecordText(*record));
  Check(again.has_value(), "a written record does not parse");
  Check(again->processId == record->processId && again->processStart == record->processStart &&
            again->stepTime == record->stepTime && again->setName == record->setName &&
            again->file == record->file,
        "a written record parses to another");
  return 0;
}
