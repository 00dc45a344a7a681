#include "iconset/SlotCatalogue.h"

#include <string_view>
#include <utility>

#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

bool Fits(std::string_view caption) {
  return caption.size() <= SlotCatalogue::kMaxCaptionBytes &&
         caption.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void Check(std::string_view caption) {
  if (!Fits(caption)) throw EStringListError(std::string(messages::kLineInsertError));
}

}  // namespace

void SlotCatalogue::Append(std::string caption) {
  Check(caption);
  captions_.push_back(std::move(caption));
}

void SlotCatalogue::Assign(std::vector<std::string> captions) {
  for (const std::string& caption : captions) Check(caption);
  captions_ = std::move(captions);
}

}  // namespace tavmiro
