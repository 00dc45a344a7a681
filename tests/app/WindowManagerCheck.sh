#!/bin/sh
# The real window under a real window manager (openbox under Xvfb), driven as a user drives it:
# its captions, its outer size and place at start, the transparency button after its menu, a drag
# of its title bar, stay on top twice, and the save prompt. Then the file it works on, with the
# keys a user presses: right after `tavmiro FILE` Ctrl+Z changes nothing (closing asks nothing);
# Ctrl+S then Enter writes the opened file; after tavmiro-tool changed that file, Ctrl+S then
# Enter asks before overwriting it, and Escape keeps the tool's change. Given the window test
# program too, the pixel editor on a second screen of the same display, 1280 x 1024 at scale 2
# with its own openbox: the dialog inside the screen with every cell of the icon in view. Between
# the two, the recovery file after a kill (RecoveryCheck.sh, in the same X server and window
# manager).
# Usage: WindowManagerCheck.sh PROGRAM TOOL [WINDOW_TESTS]
set -eu
program=$(realpath "$1")
tool=$(realpath "$2")
window_tests=$(realpath "${3:-/dev/null}")
here=$(dirname "$(realpath "$0")")
for needed in xvfb-run openbox xdotool xprop xwininfo import compare convert; do
  command -v "$needed" >/dev/null || { echo "missing $needed (scripts/setup installs it)" >&2; exit 1; }
done
exec xvfb-run -a -s "-screen 0 800x600x24 -screen 1 1280x1024x24" sh -c '
set -eu
program=$1
tool=$2
window_tests=$3
here=$4
. "$here/XSession.sh"
work=$(mktemp -d)
app=""
wm=""
wm2=""
trap "kill \$app \$wm \$wm2 2>/dev/null || true; rm -rf \"\$work\"" EXIT
start_openbox "$DISPLAY" "$work/openbox.log" || fail "openbox did not start: $(cat "$work/openbox.log")"
wm=$!
# The frame: left, right, top, bottom.
extents() { xprop -id "$window" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g"; }
# Outer rectangle "X Y WIDTH HEIGHT" from the client area and the frame.
outer() {
  set -- $(extents)
  xwininfo -id "$window" | awk -v l="$1" -v r="$2" -v t="$3" -v b="$4" "
    /Absolute upper-left X/ { x = \$4 } /Absolute upper-left Y/ { y = \$4 }
    /Width:/ { w = \$2 } /Height:/ { h = \$2 }
    END { print x - l, y - t, w + l + r, h + t + b }"
}
property() { xprop -id "$window" "$1" | sed "s/^[^=]*= //"; }
# Waits for the box captioned exactly "確認" ($2 says which, for the messages), checks its
# caption and answers it with the key $1.
answer_confirmation() {
  box=""
  wait_until "box=\$(find_window 確認); [ -n \"\$box\" ]" || fail "no $2"
  title=$(xprop -id "$box" _NET_WM_NAME | sed "s/^[^=]*= //")
  [ "$title" = "\"確認\"" ] || fail "the $2 is captioned $title"
  xdotool key "$1"
  wait_until "[ -z \"\$(find_window 確認)\" ]" || fail "$1 did not close the $2"
}
escape_confirmation() { answer_confirmation Escape "$1"; }

cd "$work"  # no definition file here
# Recovery files of this run only: none to offer, and none left in the state folder of the user.
export XDG_STATE_HOME="$work/state"
QT_QPA_PLATFORM=xcb "$program" 2>"$work/program.log" &
app=$!
window=""
wait_until "window=\$(find_window \"^Tavmiro\\$\"); [ -n \"\$window\" ]" || fail "no window"
wait_until "[ -n \"\$(extents | grep -v found)\" ]" || fail "no frame"
sleep 0.5

[ "$(property _NET_WM_NAME)" = "\"Tavmiro\"" ] || fail "_NET_WM_NAME: $(property _NET_WM_NAME)"
[ "$(property WM_NAME)" = "\"Tavmiro\"" ] || fail "WM_NAME: $(property WM_NAME)"
[ "$(property _NET_WM_ICON_NAME)" = "\"Quenlar Icon Change Editer\"" ] ||
  fail "_NET_WM_ICON_NAME: $(property _NET_WM_ICON_NAME)"

start=$(outer)
[ "$start" = "308 106 183 388" ] || fail "at start: $start, expected 308 106 183 388 (centred)"

# The transparency button is flat again after its menu closes by a click elsewhere.
set -- $start
button="23x22+$(($1 + 1 + 125))+$(($2 + 20))"  # ToolButton7, right of six buttons and separators
xdotool mousemove 700 500
sleep 0.5
import -window root -crop "$button" "$work/flat.png"
xdotool mousemove $(($1 + 1 + 136)) $(($2 + 31)) sleep 0.3 click 1
wait_until menu_open || fail "the transparency menu did not open"
xdotool mousemove 700 500 sleep 0.3 click 1
wait_until "! menu_open" || fail "the transparency menu did not close"
sleep 0.5
import -window root -crop "$button" "$work/after.png"
compare -metric AE "$work/flat.png" "$work/after.png" null: 2>"$work/difference" ||
  fail "the button stayed raised after its menu closed ($(cat "$work/difference") pixels)"

# Drag the title bar by (50, 40): the window stays where it is dropped, at its size.
xdotool mousemove $(($1 + 30)) $(($2 + 8)) sleep 0.3 mousedown 1 sleep 0.3 \
  mousemove_relative 20 20 sleep 0.3 mousemove_relative 30 20 sleep 0.3 mouseup 1
dragged="358 146 183 388"
wait_until "[ \"\$(outer)\" = \"$dragged\" ]" || fail "after the drag: $(outer), expected $dragged"
sleep 1
[ "$(outer)" = "$dragged" ] || fail "moved back after the drag: $(outer)"

# 常に最前面 twice from the context menu (the last item but one that is enabled).
for turn in on off; do
  set -- $(outer)
  xdotool mousemove $(($1 + 60)) $(($2 + 200)) sleep 0.2 click 3
  wait_until menu_open || fail "the context menu did not open"
  xdotool key Up sleep 0.1 key Up sleep 0.1 key Return
  case $turn in
    on) wait_until "window=\$(find_window \"^Tavmiro\\$\"); xprop -id \$window _NET_WM_STATE | grep -q ABOVE" ||
          fail "not on top: $(property _NET_WM_STATE)" ;;
    off) wait_until "window=\$(find_window \"^Tavmiro\\$\"); ! xprop -id \$window _NET_WM_STATE | grep -q ABOVE" ||
          fail "still on top: $(property _NET_WM_STATE)" ;;
  esac
  sleep 0.5
  [ "$(outer)" = "$dragged" ] || fail "stay on top $turn moved the window: $(outer)"
done

# The save prompt is captioned exactly "確認"; Escape keeps the window and the work.
set -- $(outer)
xdotool mousemove $(($1 + 60)) $(($2 + 80)) sleep 0.2 click 1 sleep 0.3 key Delete sleep 0.3 \
  key ctrl+w
escape_confirmation "save prompt after a change and Ctrl+W"
[ -n "$(find_window "^Tavmiro\$")" ] || fail "Escape closed the window"
echo "ok: $start, dragged to $dragged, kept through stay on top; save prompt $title"
kill "$app"
wait "$app" 2>/dev/null || true
# Ended by a signal, it left its recovery file: these checks start without one.
rm -rf "$XDG_STATE_HOME"

# Windows of the program on the screen that the window manager frames (the main window and its
# dialogs; menus and tooltips are not counted).
framed() {
  count=0
  for id in $(xdotool search --onlyvisible --class tavmiro 2>/dev/null); do
    xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q "=" && count=$((count + 1))
  done
  echo $count
}
running() { kill -0 "$app" 2>/dev/null; }
# Starts the program on icons.cmp and waits for its window, which then has the keyboard.
start_on_file() {
  QT_QPA_PLATFORM=xcb "$program" icons.cmp 2>>"$work/program.log" &
  app=$!
  window=""
  wait_until "window=\$(find_window \"^Tavmiro\\$\"); [ -n \"\$window\" ]" || fail "no window"
  wait_until "[ \$(framed) -ge 1 ]" || fail "no frame"
  sleep 0.5
  xdotool windowactivate --sync "$window" 2>/dev/null || true
}
# Clears the row at the pointer: a click selects it, Delete clears it.
clear_row() {
  xdotool mousemove --window "$window" 60 "$1" sleep 0.2 click 1 sleep 0.3 key Delete sleep 0.3
}
# Ctrl+S and Enter in the save dialog once it is up.
save_with_enter() {
  xdotool key ctrl+s
  wait_until "[ \$(framed) -ge 2 ]" || fail "no save dialog after Ctrl+S"
  sleep 0.5
  xdotool key Return
}
digest() { md5sum icons.cmp | cut -d" " -f1; }

"$tool" new icons.cmp >/dev/null

# Ctrl+Z right after the start changes nothing: the window closes without a save prompt.
start_on_file
xdotool key ctrl+z sleep 0.3 key ctrl+w
wait_until "! running" || fail "Ctrl+Z after the command-line open left something to save"

# Ctrl+S then Enter writes the file that was opened.
start_on_file
before=$(digest)
clear_row 50
save_with_enter
wait_until "[ \$(framed) -eq 1 ] && [ \"\$(digest)\" != \"$before\" ]" ||
  fail "Ctrl+S then Enter did not write icons.cmp"
"$tool" info icons.cmp >/dev/null || fail "the written icons.cmp does not read back"

# Another program changes the file: Save asks, and Escape keeps that change.
convert -size 16x16 xc:red red.png
"$tool" replace icons.cmp 5 red.png >/dev/null
changed=$(digest)
clear_row 90
save_with_enter
escape_confirmation "question before overwriting the changed file"
sleep 0.5
[ "$(digest)" = "$changed" ] || fail "Escape overwrote the file the tool changed"
running || fail "the window went after the question"
echo "ok: Ctrl+Z after the command-line open, Ctrl+S then Enter, the question $title and Escape"

. "$here/RecoveryCheck.sh"

[ "$window_tests" = /dev/null ] && exit 0
second="${DISPLAY%.*}.1"
start_openbox "$second" "$work/openbox2.log" ||
  fail "openbox did not start on the second screen: $(cat "$work/openbox2.log")"
wm2=$!
DISPLAY=$second QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$window_tests" \
  --gtest_filter=IconEditorWindowTest.EditorOpensInsideTheScreenWithEveryCellVisible \
  >"$work/editor.log" 2>&1 || { cat "$work/editor.log" >&2; fail "the pixel editor does not fit 1280x1024 at scale 2"; }
grep "^editor at" "$work/editor.log" || fail "the pixel editor check did not run"
' check "$program" "$tool" "$window_tests" "$here"
