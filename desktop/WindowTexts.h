#pragma once
// Every text the window shows: captions, hints, menu items, dialog filters and boxes (UTF-8).
// Texts are copied character for character; the error texts live in base/Messages.h.

#include <string_view>

namespace tavmiro::texts {

inline constexpr std::string_view kApplicationTitle = "Quenlar Icon Change Editer";
inline constexpr std::string_view kWindowCaption = "Tavmiro";
// The window font; mapped to a metric-compatible Japanese gothic font at start.
inline constexpr std::string_view kUiFontFamily = "ＭＳ Ｐゴシック";
inline constexpr std::string_view kUiFontSubstitute = "IPAPGothic";
inline constexpr int kUiFontPixelSize = 12;

// Tool bar hints.
inline constexpr std::string_view kHintClose = "閉じる";
inline constexpr std::string_view kHintOpen = "開く";
inline constexpr std::string_view kHintSave = "保存";
inline constexpr std::string_view kHintImport = "ファイルから読込む";
inline constexpr std::string_view kHintDelete = "削除";
inline constexpr std::string_view kHintTransparencyPixel = "透過ピクセル";

// Context menu of the slot list.
inline constexpr std::string_view kMenuOpen = "開く";
inline constexpr std::string_view kMenuSave = "保存";
inline constexpr std::string_view kMenuImport = "ファイルから読込む";
inline constexpr std::string_view kMenuCopy = "コピー";
inline constexpr std::string_view kMenuPaste = "貼り付け";
inline constexpr std::string_view kMenuDelete = "削除";
inline constexpr std::string_view kMenuBackgroundColour = "背景色";
inline constexpr std::string_view kMenuStayOnTop = "常に最前面";
inline constexpr std::string_view kMenuWriteDefinitionFile = "初期化ファイルの作成";
inline constexpr std::string_view kMenuClose = "閉じる";

// Transparency modes, in menu order (the position is the mode).
inline constexpr std::string_view kModeTopLeft = "左上";
inline constexpr std::string_view kModeBottomLeft = "左下";
inline constexpr std::string_view kModeTopRight = "右上";
inline constexpr std::string_view kModeBottomRight = "右下";
inline constexpr std::string_view kModeAskPosition = "任意の位置";
inline constexpr std::string_view kModeNone = "なし";

// File dialogs: description and pattern of each filter (the picture dialog has three, the bitmap
// filter selected the first time).
inline constexpr std::string_view kIconSetFilterName = "Quenlar用ｱｲｺﾝﾌｧｲﾙ";
inline constexpr std::string_view kIconSetFilterPattern = "*.cmp";
inline constexpr std::string_view kIconSetDefaultSuffix = "cmp";
inline constexpr std::string_view kPictureFilterName = "ビットマップ (*.bmp)";
inline constexpr std::string_view kPictureFilterPattern = "*.bmp";
inline constexpr std::string_view kImageFilterName =
    "画像ファイル (*.png *.ico *.svg *.gif *.jpg *.jpeg *.webp *.tif *.tiff *.tga *.bmp)";
inline constexpr std::string_view kImageFilterPattern =
    "*.png *.ico *.svg *.gif *.jpg *.jpeg *.webp *.tif *.tiff *.tga *.bmp";
inline constexpr std::string_view kAllFilesFilterName = "すべてのファイル (*)";
inline constexpr std::string_view kAllFilesFilterPattern = "*";

// The save prompt on close.
inline constexpr std::string_view kConfirmCaption = "確認";
inline constexpr std::string_view kConfirmSaveText = "イメージファイルを保存しますか？";
inline constexpr std::string_view kConfirmYes = "はい(&Y)";
inline constexpr std::string_view kConfirmNo = "いいえ(&N)";
inline constexpr std::string_view kConfirmCancel = "キャンセル";

// The input box.
inline constexpr std::string_view kInputOk = "OK";
inline constexpr std::string_view kInputCancel = "キャンセル";
inline constexpr int kInputMaxLength = 255;

}  // namespace tavmiro::texts
