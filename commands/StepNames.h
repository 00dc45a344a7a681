#pragma once
// The names of the steps in the history of the icon set, and the words of the items that take
// them back and do them again (the pixel editor's own undo and redo buttons say the same).

#include <string_view>

namespace tavmiro::steps {

inline constexpr std::string_view kImportFromFile = "ファイルから読込む";
inline constexpr std::string_view kPaste = "貼り付け";
inline constexpr std::string_view kClear = "削除";
inline constexpr std::string_view kOpen = "開く";
inline constexpr std::string_view kIconEdit = "アイコンの編集";
// A set brought back from the recovery file of a program that ended without saving it.
inline constexpr std::string_view kRestore = "復元";
inline constexpr std::string_view kTakeFromOtherSet = "ほかのセットから取り込む";
inline constexpr std::string_view kUndo = "元に戻す";
inline constexpr std::string_view kRedo = "やり直し";

}  // namespace tavmiro::steps
