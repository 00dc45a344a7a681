#pragma once
// The slot captions (ListBox1's items): code page 932 byte strings without CR, LF or NUL, at
// most 4095 bytes each. Caption i names the command whose icon is image i of the icon set.

#include <string>
#include <vector>

namespace tavmiro {

class SlotCatalogue {
 public:
  static constexpr std::size_t kMaxCaptionBytes = 4095;

  int Count() const { return static_cast<int>(captions_.size()); }
  const std::string& Caption(int index) const { return captions_.at(static_cast<std::size_t>(index)); }
  const std::vector<std::string>& Captions() const { return captions_; }
  void Clear() { captions_.clear(); }
  // Appends a caption; EStringListError "行を挿入できません" when it holds CR, LF or NUL or is
  // longer than kMaxCaptionBytes.
  void Append(std::string caption);
  // Replaces every caption at once (each checked as Append does; on failure nothing changes).
  void Assign(std::vector<std::string> captions);

  friend bool operator==(const SlotCatalogue&, const SlotCatalogue&) = default;

 private:
  std::vector<std::string> captions_;
};

}  // namespace tavmiro
