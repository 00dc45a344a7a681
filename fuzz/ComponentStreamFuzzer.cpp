// Icon set files: the component stream with one TImageList record. The read must leave the stream
// inside the input; a record that reads is written again, and that writing must read back and
// write the very same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "commands/ReservedNames.h"
#include "iconset/ImageList.h"
#include "storage/ComponentStream.h"
#include "storage/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  MemoryStream input(std::vector(data, data + size));
  TImageList set;
  ComponentStreamDetails details;
  const bool read =
      Attempt([&] { ReadComponentStream(input, set, kMainWindowReservedNames, &details); });
  Check(input.Position() <= input.Size(), "the read left the stream past its end");
  if (!read || !kFollowUpChecks) return 0;
  // A `Name` entry may give the set the main window's own name, which the record head never keeps
  // (it reads as "Tavmiro_1"): such a record cannot come back unchanged, by design.
  if (SameTextAscii(set.Name(), "Tavmiro")) return 0;

  MemoryStream written;
  WriteComponentStream(written, set);
  written.SetPosition(0);
  TImageList again;
  Check(Attempt([&] { ReadComponentStream(written, again, kMainWindowReservedNames); }),
        "a written record does not read");
  Check(written.Position() == written.Size(), "a written record reads short");
  MemoryStream rewritten;
  WriteComponentStream(rewritten, again);
  Check(rewritten.Bytes() == written.Bytes(), "a written record reads back differently");
  return 0;
}
