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
// The submenu of the six transparency modes, the tool bar's drop-down menu itself.
inline constexpr std::string_view kMenuTransparencyPixel = "透過ピクセル";
inline constexpr std::string_view kMenuCopy = "コピー";
inline constexpr std::string_view kMenuPaste = "貼り付け";
inline constexpr std::string_view kMenuEditIcon = "アイコンの編集...";
inline constexpr std::string_view kMenuTakeFromOtherSet = "ほかのセットから取り込む...";
inline constexpr std::string_view kMenuDelete = "削除";
inline constexpr std::string_view kMenuBackgroundColour = "背景色";
inline constexpr std::string_view kMenuStayOnTop = "常に最前面";
inline constexpr std::string_view kMenuWriteDefinitionFile = "初期化ファイルの作成";
inline constexpr std::string_view kMenuClose = "閉じる";

// What screen readers hear for a row whose slot shows no pixel at all.
inline constexpr std::string_view kEmptySlotDescription = "空";

// Transparency modes, in menu order (the position is the mode).
inline constexpr std::string_view kModeTopLeft = "左上";
inline constexpr std::string_view kModeBottomLeft = "左下";
inline constexpr std::string_view kModeTopRight = "右上";
inline constexpr std::string_view kModeBottomRight = "右下";
inline constexpr std::string_view kModeAskPosition = "任意の位置";
inline constexpr std::string_view kModeNone = "なし";

// File dialogs: description and pattern of each filter (the picture dialog has three, in this
// order, the picture formats' filter selected the first time).
inline constexpr std::string_view kIconSetFilterName = "Quenlar用ｱｲｺﾝﾌｧｲﾙ";
inline constexpr std::string_view kIconSetFilterPattern = "*.cmp";
inline constexpr std::string_view kIconSetDefaultSuffix = "cmp";
inline constexpr std::string_view kImageFilterName =
    "画像ファイル (*.bmp *.png *.ico *.cur *.svg *.svgz *.gif *.jpg *.jpeg *.webp *.tif *.tiff "
    "*.tga)";
inline constexpr std::string_view kImageFilterPattern =
    "*.bmp *.png *.ico *.cur *.svg *.svgz *.gif *.jpg *.jpeg *.webp *.tif *.tiff *.tga";
inline constexpr std::string_view kPictureFilterName = "ビットマップ (*.bmp)";
inline constexpr std::string_view kPictureFilterPattern = "*.bmp";
inline constexpr std::string_view kAllFilesFilterName = "すべてのファイル (*)";
inline constexpr std::string_view kAllFilesFilterPattern = "*";

// The pixel editor: caption (followed by the slot's caption), tools, actions and the prompt on
// discarding what was drawn.
inline constexpr std::string_view kIconEditorCaption = "アイコンの編集 - ";
inline constexpr std::string_view kToolPencil = "鉛筆";
inline constexpr std::string_view kToolEraser = "消しゴム";
inline constexpr std::string_view kToolFill = "塗りつぶし";
inline constexpr std::string_view kToolPicker = "スポイト";
inline constexpr std::string_view kToolLine = "直線";
inline constexpr std::string_view kToolRectangle = "四角形";
inline constexpr std::string_view kToolSelect = "選択";
// A tool's tool tip is its name and key, then one of these lines.
inline constexpr std::string_view kHintPencil =
    "左ボタン: 現在の色、右ボタン: 透明、Shift+クリック: 前の点から直線";
inline constexpr std::string_view kHintEraser = "Shift+クリック: 前の点から直線";
inline constexpr std::string_view kHintLine = "Shift+クリック: 前の点から引く";
inline constexpr std::string_view kHintFill =
    "Shift+クリック: 同じ色をつながっていなくてもすべて置き換え";
inline constexpr std::string_view kHintSelect =
    "ドラッグ: 選択、選択の中をドラッグ: 移動、矢印キー: 1 ピクセル移動\n"
    "Delete: 透明にする、Esc: 選択解除、Ctrl+A: すべて選択\n"
    "Ctrl+C: コピー、Ctrl+X: 切り取り、Ctrl+V: 貼り付け (Enter で確定、Esc で取り消し)";
inline constexpr std::string_view kHintTransparentToggle = "X: 現在の色と透明を切り替え";
inline constexpr std::string_view kHintZoomKeys =
    "Ctrl+1, Ctrl+2, Ctrl+3, Ctrl+4: 拡大率 8, 16, 24, 40";
inline constexpr std::string_view kMirrorLeftRight = "左右対称";
inline constexpr std::string_view kMirrorTopBottom = "上下対称";
inline constexpr std::string_view kPixelPerfect = "ピクセルパーフェクト";
inline constexpr std::string_view kHintPixelPerfect = "鉛筆と消しゴムで L 字の角を残さない";
inline constexpr std::string_view kOpenPalette = "パレットを開く...";
inline constexpr std::string_view kSavePalette = "パレットを保存...";
inline constexpr std::string_view kGimpPaletteFilter = "GIMP パレット (*.gpl)";
inline constexpr std::string_view kColourListFilter = "カラーリスト (*.hex)";
inline constexpr std::string_view kHintPicker =
    "どの道具でも Ctrl+クリック、色を取ると前の道具に戻る";
// The transparent choice beside the current colour, and a transparent pixel in the status line.
inline constexpr std::string_view kTransparentChoice = "透明";
inline constexpr std::string_view kCurrentColour = "現在の色";
inline constexpr std::string_view kHintCurrentColour = "現在の色 (クリックで色の選択)";
inline constexpr std::string_view kUsedColours = "使用中の色";
inline constexpr std::string_view kBasicColours = "基本の色";
inline constexpr std::string_view kActionFlipHorizontally = "左右反転";
inline constexpr std::string_view kActionFlipVertically = "上下反転";
inline constexpr std::string_view kActionRotateClockwise = "右に90°回転";
inline constexpr std::string_view kActionRotateCounterclockwise = "左に90°回転";
inline constexpr std::string_view kActionShiftUp = "上へずらす";
inline constexpr std::string_view kActionShiftDown = "下へずらす";
inline constexpr std::string_view kActionShiftLeft = "左へずらす";
inline constexpr std::string_view kActionShiftRight = "右へずらす";
inline constexpr std::string_view kActionClear = "クリア";
inline constexpr std::string_view kShowGrid = "グリッド";
inline constexpr std::string_view kPreview = "プレビュー";
inline constexpr std::string_view kDiscardEditsText = "編集内容を破棄しますか？";

// The dialog that takes icons from an installed icon theme or another icon set file.
inline constexpr std::string_view kTakeCaption = "ほかのセットから取り込む";
inline constexpr std::string_view kTakeSource = "取り込み元:";
inline constexpr std::string_view kTakeChooseSource = "取り込み元を選んでください";
inline constexpr std::string_view kTakeReadingThemes = "テーマを読み込み中...";
// A theme in the list of sources: its name and the slots it has drawings of 16 pixels for.
inline constexpr std::string_view kTakeThemeItem = "%s (%d/%d)";
inline constexpr std::string_view kTakeSetFileItem = "アイコンセットファイル...";
inline constexpr std::string_view kTakeColumnSlot = "番号";
inline constexpr std::string_view kTakeColumnCaption = "名前";
inline constexpr std::string_view kTakeColumnCurrent = "現在";
inline constexpr std::string_view kTakeColumnSource = "取り込み元";
inline constexpr std::string_view kTakeCheckAll = "すべて選択";
inline constexpr std::string_view kTakeCheckNone = "すべて解除";
inline constexpr std::string_view kTakeCheckEmpty = "空のスロットだけ";
inline constexpr std::string_view kTakeNoPicture = "なし";
inline constexpr std::string_view kTakeScaled = "(拡大縮小)";

// The save prompt on close.
inline constexpr std::string_view kConfirmCaption = "確認";
inline constexpr std::string_view kConfirmSaveText = "イメージファイルを保存しますか？";
inline constexpr std::string_view kConfirmYes = "はい(&Y)";
inline constexpr std::string_view kConfirmNo = "いいえ(&N)";
inline constexpr std::string_view kConfirmCancel = "キャンセル";
// Save's question before it overwrites a file another program changed since it was opened or
// saved (%s: the file's full path).
inline constexpr std::string_view kChangedOnDiskText =
    "ファイル %s は開いた後にほかのプログラムで変更されています。上書きしますか？";

// The restore offer at start (caption and buttons as the save prompt's): the text, then an empty
// line, the set's file (or the no-name text) and the time of its last step.
inline constexpr std::string_view kRestoreText =
    "前回保存されなかった変更があります。復元しますか？";
inline constexpr std::string_view kRestoreNoName = "(名前なし)";

// Qt's file dialog: the types of a folder, a drive and anything else that is not a file, which
// Qt's own Japanese catalogue lacks.
inline constexpr std::string_view kQtFolder = "フォルダ";
inline constexpr std::string_view kQtDrive = "ドライブ";
inline constexpr std::string_view kQtUnknown = "不明";

// The input box.
inline constexpr std::string_view kInputOk = "OK";
inline constexpr std::string_view kInputCancel = "キャンセル";
inline constexpr int kInputMaxLength = 255;

}  // namespace tavmiro::texts
