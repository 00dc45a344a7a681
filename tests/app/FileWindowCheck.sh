#!/bin/sh
# The real window and the file it works on, under openbox in Xvfb, driven with the keys a user
# presses: right after `tavmiro FILE` Ctrl+Z changes nothing (closing asks nothing); Ctrl+S then
# Enter writes the opened file; after tavmiro-tool changed that file, Ctrl+S then Enter asks
# before overwriting it, and Escape keeps the tool's change.
# Usage: FileWindowCheck.sh PROGRAM TOOL
set -eu
program=$(realpath "$1")
tool=$(realpath "$2")
for needed in xvfb-run openbox xdotool xprop convert; do
  command -v "$needed" >/dev/null || { echo "missing $needed (scripts/setup installs it)" >&2; exit 1; }
done
exec xvfb-run -a -s "-screen 0 800x600x24" sh -c '
set -eu
program=$1
tool=$2
work=$(mktemp -d)
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
app=""
trap "kill \$app \$wm 2>/dev/null || true; rm -rf \"\$work\"" EXIT

fail() { echo "$*" >&2; exit 1; }
wait_until() {
  for attempt in $(seq 100); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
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
start() {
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

wait_until "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q \"window id\"" ||
  fail "openbox did not start"
cd "$work"
"$tool" new icons.cmp >/dev/null

# Ctrl+Z right after the start changes nothing: the window closes without a save prompt.
start
xdotool key ctrl+z sleep 0.3 key ctrl+w
wait_until "! running" || fail "Ctrl+Z after the command-line open left something to save"

# Ctrl+S then Enter writes the file that was opened.
start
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
question=""
wait_until "question=\$(find_window 確認); [ -n \"\$question\" ]" ||
  fail "no question before overwriting the changed file"
title=$(xprop -id "$question" _NET_WM_NAME | sed "s/^[^=]*= //")
[ "$title" = "\"確認\"" ] || fail "the question is captioned $title"
xdotool key Escape
wait_until "[ -z \"\$(find_window 確認)\" ]" || fail "Escape did not close the question"
sleep 0.5
[ "$(digest)" = "$changed" ] || fail "Escape overwrote the file the tool changed"
running || fail "the window went after the question"
echo "ok: Ctrl+Z after the start, Ctrl+S then Enter, the question $title and Escape"
' check "$program" "$tool"
