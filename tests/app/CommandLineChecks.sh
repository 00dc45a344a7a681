#!/bin/sh
# The window's command line: CommandLineChecks.sh TAVMIRO VERSION
set -eu
tavmiro=$1
version=$2

test "$("$tavmiro" --version)" = "tavmiro $version"
help=$("$tavmiro" --help)
case $help in
*--version*) ;;
*) echo "--help does not list --version: $help" >&2; exit 1 ;;
esac
# Qt still takes its own options: with no platform in the environment and no display, only the
# -platform option lets the program start at all.
test "$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY \
  "$tavmiro" -platform offscreen --version)" = "tavmiro $version"
