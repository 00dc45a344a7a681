// The definition file: a component stream record followed by caption lines. A failed read must
// leave the icon set and the captions exactly as they were.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "commands/ReservedNames.h"
#include "iconset/ImageList.h"
#include "iconset/SlotCatalogue.h"
#include "storage/ComponentStream.h"
#include "storage/DefinitionFile.h"
#include "storage/Stream.h"

namespace {

// Writes the set out as bytes, so its state before and after a read can be compared whole.
std::vector<std::uint8_t> Record(const tavmiro::TImageList& set) {
  tavmiro::MemoryStream stream;
  tavmiro::WriteComponentStream(stream, set);
  return stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavmiro;
  using namespace tavmiro::fuzz;
  MemoryStream input(std::vector(data, data + size));
  TImageList set;
  set.SetName("ImageList1");
  SlotCatalogue captions;
  // A known caption is put in first, so a failed read that cleared or replaced the list would show
  // up below.
  captions.Assign({"before"});
  const std::vector<std::uint8_t> recordBefore = Record(set);
  // Attempt turns only the program's own errors into false; another exception escapes and stops
  // the run.
  if (Attempt([&] { ReadDefinitionFile(input, set, captions, kMainWindowReservedNames); })) {
    Check(input.Position() == input.Size(), "the captions were not read to the end");
    for (int i = 0; i < captions.Count(); ++i) {
      Check(captions.Caption(i).size() <= SlotCatalogue::kMaxCaptionBytes,
            "a caption longer than allowed");
    }
    return 0;
  }
  // Reached only when the read threw, perhaps after part of the input was taken in, so both the
  // set and the captions are compared.
  Check(Record(set) == recordBefore, "a failed read changed the icon set");
  Check(captions.Captions() == std::vector<std::string>{"before"},
        "a failed read changed captions");
  return 0;
}
