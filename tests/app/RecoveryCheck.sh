# The recovery file under a real kill, read by WindowManagerCheck.sh inside its X server and window
# manager (its helpers fail, wait_until, find_window and answer_confirmation, and its $work,
# $program, $tool and $app): a set opened on the command line loses slot 0, the program is killed
# with SIGKILL, the next start asks to restore (before the window shows), Return brings the
# cleared slot back, closing asks to save, and after a clean close nothing is offered.

kill -9 "$app" 2>/dev/null || true  # the program before: its recovery files are its own
wait "$app" 2>/dev/null || true
export XDG_STATE_HOME="$work/recovery-state"
pairs="$XDG_STATE_HOME/tavmiro"
"$tool" new "$work/icons.cmp" >/dev/null

start_editor() {
  QT_QPA_PLATFORM=xcb "$program" "$work/icons.cmp" 2>>"$work/program.log" &
  app=$!
}
wait_for_editor() {
  window=""
  wait_until "window=\$(find_window \"^Tavmiro\\$\"); [ -n \"\$window\" ]" || fail "$1: no window"
  sleep 0.5
}
# Selects slot 0 and writes its row as the screen shows it.
grab_first_row() {
  picture=$1
  set -- $(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 }
    /Absolute upper-left Y/ { y = $4 } END { print x, y }')
  xdotool mousemove $(($1 + 60)) $(($2 + 22 + 10)) sleep 0.2 click 1 sleep 0.4
  import -window root -crop "150x20+$1+$(($2 + 22))" "$work/$picture"
}
same_picture() { compare -metric AE "$work/$1" "$work/$2" null: 2>/dev/null; }

start_editor
wait_for_editor "first start"
grab_first_row row-opened.png
xdotool key Delete
wait_until "ls \"\$pairs\"/*.record >/dev/null 2>&1" || fail "no recovery file after clearing slot 0"
grab_first_row row-cleared.png
same_picture row-opened.png row-cleared.png && fail "clearing slot 0 changed nothing on the screen"
kill -9 "$app"
wait "$app" 2>/dev/null || true

start_editor
answer_confirmation Return "restore question after the kill"
wait_for_editor "after the restore"
grab_first_row row-restored.png
same_picture row-cleared.png row-restored.png ||
  fail "slot 0 after the restore is not the cleared one (the command-line file was opened?)"

xdotool key ctrl+w
answer_confirmation alt+n "save prompt on closing the restored set"
wait_until "! kill -0 $app 2>/dev/null" || fail "いいえ did not close the window"
wait "$app" 2>/dev/null || true
[ -z "$(ls -A "$pairs")" ] || fail "recovery files left after a clean close: $(ls "$pairs")"

start_editor
wait_for_editor "after the clean close"
sleep 0.5
[ -z "$(find_window 確認)" ] || fail "a restore question after a clean close"
kill "$app"
wait "$app" 2>/dev/null || true
echo "ok: recovered after SIGKILL, nothing offered after a clean close"
