// For each of the 87 slots, the names of icon-theme icons that draw its command, in the order
// they are tried. First the names of the freedesktop Icon Naming Specification; where it has none
// (timestamps, colours, vertical writing, people present or away ...) or a theme lacks it, names
// that Papirus, Breeze, Oxygen and other common themes use for the same picture.

#include "resources/Resources.h"

namespace tavmiro::resources {

const std::vector<std::vector<std::string>>& SlotIconNames() {
  // clang-format off
  static const std::vector<std::vector<std::string>> kNames = {
      {"document-new"},  // 0 新規作成
      {"process-stop", "dialog-cancel", "gtk-cancel"},  // 1 破棄，停止，キャンセル
      {"edit-copy"},  // 2 コピー
      {"edit-cut"},  // 3 切り取り
      {"edit-paste"},  // 4 貼付け
      {"document-print"},  // 5 印刷
      {"appointment-new", "clock", "chronometer", "preferences-system-time", "x-office-calendar"},  // 6 タイムスタンプ
      {"format-fill-color", "color-fill", "fill-color", "format-background-color"},  // 7 背景色
      {"preferences-desktop-theme", "preferences-desktop-appearance"},  // 8 外観
      {"insert-text", "edit-rename"},  // 9 タイトルを付ける
      {"format-text-bold"},  // 10 太字
      {"format-text-italic"},  // 11 斜体
      {"format-text-underline"},  // 12 下線
      {"format-justify-left"},  // 13 左揃え
      {"format-justify-center"},  // 14 中央揃え
      {"format-justify-right"},  // 15 右揃え
      {"format-list-unordered", "view-list-bullet"},  // 16 箇条書き
      {"view-refresh"},  // 17 更新
      {"format-text-superscript", "format-text-subscript"},  // 18 上付き／下付き
      {"format-text-color", "format-stroke-color"},  // 19 フォント色
      {"format-indent-more"},  // 20 インデント
      {"format-indent-less"},  // 21 インデント解除
      {"edit-undo"},  // 22 元に戻す
      {"text-x-generic-template", "document-new-from-template", "x-office-document-template"},  // 23 テンプレート
      {"object-select", "dialog-ok", "checkmark", "emblem-default", "dialog-ok-apply"},  // 24 チェックマーク
      {"text-x-generic"},  // 25 新規テキストタグ
      {"image-x-generic"},  // 26 新規イメージタグ
      {"applications-graphics", "draw-brush"},  // 27 新規ペイントタグ
      {"text-html", "applications-internet"},  // 28 新規Webタグ
      {"document-import", "text-x-generic"},  // 29 テキストファイルから作成
      {"edit-paste", "klipper"},  // 30 クリップボードから作成
      {"preferences-system", "preferences-other", "configure"},  // 31 オプション設定
      {"help-contents", "help-browser"},  // 32 ヘルプの表示
      {"help-about"},  // 33 バージョン情報
      {"edit-clear-all", "edit-clear"},  // 34 タグをすべてはがす
      {"application-exit", "system-log-out"},  // 35 Quenlarの終了
      {"accessories-text-editor", "text-editor"},  // 36 エディタを開く
      {"document-edit", "edit"},  // 37 ダイレクト編集
      {"edit-delete", "list-remove"},  // 38 はがす
      {"format-text-wrap", "text-wrap", "format-justify-fill"},  // 39 テキストを折り返す
      {"zoom-fit-best", "transform-scale"},  // 40 フレーム枠の自動調整
      {"format-text-direction-vertical", "format-text-direction-ttb", "object-rotate-right"},  // 41 縦書きモード
      {"go-top", "window-keep-above"},  // 42 常時前面に置く
      {"go-bottom", "window-keep-below"},  // 43 常時背面に置く
      {"edit-duplicate", "window-duplicate", "edit-copy"},  // 44 複製を作成
      {"document-save-as"},  // 45 保存してはがす
      {"align-horizontal-right", "format-justify-right"},  // 46 整列_右端揃え
      {"align-horizontal-left", "format-justify-left"},  // 47 整列_左端揃え
      {"document-save"},  // 48 保存する
      {"draw-eraser", "edit-clear"},  // 49 消しゴム
      {"edit-find", "system-search"},  // 50 検索
      {"document-open"},  // 51 ファイルから開く
      {"go-previous"},  // 52 戻る
      {"go-next"},  // 53 進む
      {"go-home"},  // 54 ホームページ
      {"edit-select-all"},  // 55 全て選択
      {"align-horizontal-center", "zoom-original"},  // 56 画像を中央に置く
      {"view-grid", "view-list-icons"},  // 57 画像をタイル表示
      {"image-transparent", "edit-opacity"},  // 58 画像背景を透過
      {"x-office-calendar", "view-calendar"},  // 59 スケジュール
      {"preferences-desktop-font", "font-x-generic"},  // 60 フォント
      {"object-locked", "lock"},  // 61 サイズを固定する
      {"window-pin", "pin", "transform-move"},  // 62 位置を固定する
      {"mail-send", "document-send"},  // 63 送信
      {"mail-read", "mail-mark-read"},  // 64 相手が読んだことを確認
      {"mail-message", "mail-unread"},  // 65 封書
      {"system-search", "edit-find", "view-refresh"},  // 66 エントリーの再検索
      {"user-available", "im-user-online", "user-online"},  // 67 エントリーしている常連者
      {"user-offline", "im-user-offline"},  // 68 エントリーしていない常連者
      {"system-users", "user-group-new"},  // 69 エントリーグループ
      {"avatar-default", "user-identity", "im-user"},  // 70 一般エントリーユーザー
      {"mail-folder-inbox", "mail-inbox"},  // 71 私書箱
      {"insert-link", "emblem-symbolic-link"},  // 72 関連付け
      {"user-trash"},  // 73 ごみ箱
      {"window-close", "document-close"},  // 74 閉じる
      {"edit-delete"},  // 75 削除
      {"document-revert", "view-restore"},  // 76 復元
      {"font-x-generic", "application-x-font-ttf"},  // 77 TrueTypeフォント
      {"preferences-desktop-wallpaper", "user-desktop"},  // 78 壁紙に焼付けて終了
      {"mail-reply-sender"},  // 79 返信
      {"mail-attachment"},  // 80 添付ファイル
      {"network-workgroup"},  // 81 ワークグループ
      {"folder-remote", "network-server"},  // 82 ワークグループ（OPEN）
      {"view-list-tree", "view-group"},  // 83 グループ別表示
      {"user-away", "im-user-away"},  // 84 離席メッセージ
      {"user-idle", "im-user-away", "user-away"},  // 85 離席中アイコン
      {"package-x-generic", "application-x-archive", "archive-insert"},  // 86 添付ファイル圧縮
  };
  // clang-format on
  return kNames;
}

}  // namespace tavmiro::resources
