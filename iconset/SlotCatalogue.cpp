/*
 * Keeps captions packed in one byte string and finds each again through the end offsets. Append
 * does the checking and adding; Assign fills a second catalogue through it and moves that in once
 * every caption has passed, so a failure part-way leaves the old list.
 */
#include "iconset/SlotCatalogue.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/Errors.h"
#include "base/Messages.h"

namespace tavmiro {
namespace {

bool Fits(std::string_view caption) {
  // The length 3 is spelled out because a view made from the bare literal would end before the
  // NUL.
  return caption.size() <= SlotCatalogue::kMaxCaptionBytes &&
         caption.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

[[noreturn]] void FailInsert() {
  throw EStringListError(std::string(messages::kLineInsertError));
}

void Check(std::string_view caption) {
  if (!Fits(caption)) FailInsert();
}

// Ends are stored as 32-bit offsets, which bounds the bytes of all captions together.
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::string_view SlotCatalogue::Caption(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= ends_.size()) {
    throw std::out_of_range("caption index");
  }
  const auto i = static_cast<std::size_t>(index);
  // Captions "ab", "" and "cde" give ends 2, 2, 5: caption 1 is empty, caption 2 starts at 2 and
  // has 3 bytes.
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

std::vector<std::string> SlotCatalogue::Captions() const {
  std::vector<std::string> captions;
  captions.reserve(ends_.size());
  for (int i = 0; i < Count(); ++i) captions.emplace_back(Caption(i));
  return captions;
}

void SlotCatalogue::Clear() {
  bytes_.clear();
  ends_.clear();
}

void SlotCatalogue::Append(std::string_view caption) {
  Check(caption);
  // Subtracting from the limit cannot wrap, as a sum could; the second test keeps Count() within
  // an int.
  if (caption.size() > kMaxBytes - bytes_.size() ||
      ends_.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    FailInsert();
  }
  const std::size_t before = bytes_.size();
  try {
    bytes_.append(caption);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  } catch (const std::bad_alloc&) {
    // The bytes may already be in when the table fails to grow.
    bytes_.resize(before);  // the list is as it was
    FailInsert();
  }
}

void SlotCatalogue::Assign(const std::vector<std::string>& captions) {
  SlotCatalogue next;
  std::size_t bytes = 0;
  for (const std::string& caption : captions) bytes += caption.size();
  next.Reserve(captions.size(), bytes);
  for (const std::string& caption : captions) next.Append(caption);
  *this = std::move(next);
}

void SlotCatalogue::Reserve(std::size_t count, std::size_t bytes) {
  try {
    // Besides bad_alloc, reserve throws length_error for an impossible size, hence the wider
    // catch.
    ends_.reserve(ends_.size() + count);
    bytes_.reserve(bytes_.size() + bytes);
  } catch (const std::exception&) {
    FailInsert();  // more than can be held: the appends would fail too
  }
}

}  // namespace tavmiro
