#!/bin/sh
# What the start-up leaves for later: with the window up and painted, no image format plugin and
# no translation file is loaded (the first picture or dialog that needs them loads them). The
# colour dialog, opened from the context menu afterwards, does load Qt's Japanese texts: the
# check would see them.
# Usage: StartupLoadCheck.sh PROGRAM
set -eu
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)" >&2; exit 1; }
done
exec xvfb-run -a -s "-screen 0 800x600x24" sh -c '
set -eu
program=$1
. "$2/XSession.sh"
work=$(mktemp -d)
app=""
trap "kill \$app 2>/dev/null || true; rm -rf \"\$work\"" EXIT
cd "$work"  # no definition file here
# Recovery files of this run only: none to offer, and none left in the state folder of the user.
export XDG_STATE_HOME="$work/state"
# An unset locale asks for Qt'\''s texts in Japanese.
LC_ALL= LC_MESSAGES= LANG= QT_QPA_PLATFORM=xcb "$program" 2>"$work/program.log" &
app=$!
window=""
wait_until "window=\$(xdotool search --onlyvisible --pid \$app 2>/dev/null | head -n 1); [ -n \"\$window\" ]" ||
  fail "no window"
sleep 1  # the first paint
maps=/proc/$app/maps
plugins=$(grep -o "[^ ]*/imageformats/[^ ]*" "$maps" | sort -u || true)
[ -z "$plugins" ] || fail "image format plugins loaded at start: $plugins"
texts=$(grep -o "[^ ]*\.qm$" "$maps" | sort -u || true)
[ -z "$texts" ] || fail "translations loaded at start: $texts"

# 背景色: the third item from the bottom that is enabled.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 60 200 sleep 0.2 click 3
wait_until menu_open || fail "the context menu did not open"
xdotool key Up sleep 0.1 key Up sleep 0.1 key Up sleep 0.1 key Return
wait_until "grep -q \"/qtbase_ja\.qm\$\" \"$maps\"" ||
  fail "the colour dialog did not load Qt'\''s Japanese texts (is qtbase_ja.qm installed?)"
echo "ok: nothing loaded at start; the colour dialog loaded $(grep -o "[^ ]*qtbase_ja\.qm$" "$maps" | head -n 1)"
' check "$program" "$here"
