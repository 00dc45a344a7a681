#pragma once
// Every error text of the core, character for character (UTF-8). "%s" and "%d" are filled
// with Format().

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavmiro::messages {

// Files
inline constexpr std::string_view kFileOpenError = "ファイル %s は開けません";
inline constexpr std::string_view kFileCreateError = "ファイル %s を作成できません";

// Streams
inline constexpr std::string_view kReadError = "ストリームからの読み込みエラー";
inline constexpr std::string_view kWriteError = "ストリームへの書き込みエラー";
inline constexpr std::string_view kInvalidStreamFormat = "不正なストリーム フォーマット";
inline constexpr std::string_view kInvalidComponentName = "コンポーネント名に ''%s'' は使えません";
inline constexpr std::string_view kDuplicateComponentName =
    "コンポーネント名 %s はすでに使われています";
inline constexpr std::string_view kUnknownProperty = "プロパティが存在しません";
inline constexpr std::string_view kInvalidPropertyPath = "不正なプロパティのパスです";
inline constexpr std::string_view kInvalidPropertyValue = "不正なプロパティの値です";
inline constexpr std::string_view kClassNotFound = "クラス %s が見つかりません";
inline constexpr std::string_view kEntryWrapper = "%s%s%s の読み込み中のエラー : %s";

// Image-list payload
inline constexpr std::string_view kImageListReadError =
    "ストリームからの ImageList データの読み込みに失敗しました";
inline constexpr std::string_view kImageListWriteError =
    "ストリームへの ImageList データの書き込みに失敗しました";

// Icon set
inline constexpr std::string_view kInvalidImageSize = "イメージサイズが正しくありません";
inline constexpr std::string_view kReplaceImageFailed = "イメージの置き換えができません";
inline constexpr std::string_view kInvalidImageListIndex =
    "不正なインデックスがイメージ リストに渡されました";
// Our own wording: an image size the icon set cannot hold (below 1 or absurdly large).
inline constexpr std::string_view kImageSizeOutOfRange = "イメージサイズ %d は使えません";
// Our own wording: a growth step below 1.
inline constexpr std::string_view kAllocByOutOfRange = "イメージの確保単位 %d は使えません";

// Our own wording: a small input that would make a large allocation (the decoded-image budget),
// with the image size and count it asked for: "イメージが大きすぎます (4096×4096、88 個)".
inline constexpr std::string_view kImageTooLarge = "イメージが大きすぎます (%d×%d、%d 個)";
// Our own wording: a picture too large to take, its size not known as width x height (a
// clipboard offer refused by its byte count).
inline constexpr std::string_view kImageTooLargeUnsized = "イメージが大きすぎます";
// Our own wording: an allocation the machine refused.
inline constexpr std::string_view kOutOfMemory = "メモリが足りません";

// Slot catalogue
inline constexpr std::string_view kLineInsertError = "行を挿入できません";

// Pictures and clipboard
inline constexpr std::string_view kInvalidBitmap = "ビットマップイメージが不正です";
inline constexpr std::string_view kClipboardOpenError = "クリップボードを開くことができません";
inline constexpr std::string_view kUnsupportedClipboardData = "未対応のクリップボード データです";

// Our own wording: the recovery file cannot be written (the folder's full path); said once.
inline constexpr std::string_view kRecoveryWriteError =
    "復元用のファイルを書き込めません (%s)。異常終了すると保存されていない変更は失われます";
// Icon themes
inline constexpr std::string_view kThemeNotFound = "テーマ %s が見つかりません";

// Numbers
inline constexpr std::string_view kNotAnInteger = "'%s' は整数ではありません";

// Palette files
inline constexpr std::string_view kInvalidPaletteLine = "パレットの %d 行目が不正です";

// The text of an error as the error box shows it (the window's and the tool's): a "." is added
// unless the message is empty or its last character is "." or sorts before it. UTF-8 in and out.
std::string ErrorBoxText(std::string_view message);

// Fills the "%s" and "%d" placeholders of a message, in order, with the given texts.
// "%%" stands for a single "%". Missing arguments leave the placeholder empty.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace tavmiro::messages
