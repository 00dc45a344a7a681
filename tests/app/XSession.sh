# What the checks of the real program under Xvfb share, sourced by their inner shell inside
# xvfb-run: failing with a message, waiting for a condition, finding a window, starting openbox.

fail() { echo "$*" >&2; exit 1; }

# Runs a check until it holds, for up to ten seconds or $2 tenths of a second (a loaded machine is
# slow, never wrong).
wait_until() {
  for attempt in $(seq "${2:-100}"); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The first visible window whose name matches the pattern $1, or nothing.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

# A pop-up menu of the program is on the screen: a window of its own that the window manager
# does not frame, taller than a tooltip.
menu_open() {
  for id in $(xdotool search --onlyvisible --class tavmiro 2>/dev/null); do
    xwininfo -id "$id" | awk "/Override Redirect State: yes/ { popup = 1 } /Height:/ { h = \$2 }
      END { exit !(popup && h > 60) }" && return 0
  done
  return 1
}

# Starts openbox on the display $1, its output in the file $2, and waits until it manages the
# display; $! is then openbox's process.
start_openbox() {
  DISPLAY=$1 openbox --sm-disable >"$2" 2>&1 &
  wait_until "DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q \"window id\"" 300
}
