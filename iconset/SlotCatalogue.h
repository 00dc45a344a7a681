#pragma once
// The slot captions (ListBox1's items): code page 932 byte strings without CR, LF or NUL, at
// most 4095 bytes each. Caption i names the command whose icon is image i of the icon set.
//
// The captions are kept one after another in one block of bytes with a table of where each ends:
// a definition file may hold a million empty lines, and a million separate strings would cost
// tens of megabytes where this costs four.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavmiro {

class SlotCatalogue {
 public:
  static constexpr std::size_t kMaxCaptionBytes = 4095;

  int Count() const { return static_cast<int>(ends_.size()); }
  // Caption `index`; std::out_of_range outside 0..Count()-1. The view lasts until the next change.
  std::string_view Caption(int index) const;
  std::vector<std::string> Captions() const;
  void Clear();
  // Appends a caption; EStringListError "行を挿入できません" when it holds CR, LF or NUL, is
  // longer than kMaxCaptionBytes, or the list cannot grow.
  void Append(std::string_view caption);
  // Replaces every caption at once (each checked as Append does; on failure nothing changes).
  void Assign(const std::vector<std::string>& captions);
  // Room for `count` more captions of `bytes` bytes in all, so that appending them copies nothing.
  void Reserve(std::size_t count, std::size_t bytes);

  friend bool operator==(const SlotCatalogue&, const SlotCatalogue&) = default;

 private:
  std::string bytes_;                // every caption, one after another
  std::vector<std::uint32_t> ends_;  // where caption i ends in bytes_
};

}  // namespace tavmiro
