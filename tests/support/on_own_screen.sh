#!/bin/sh
# Runs a test on an Xvfb display of its own, whose screen has the size the
# first argument gives (800x600: too small for the main window's minimum
# page with its bars). With --compositor and the program that stands in
# for one (compositor_stand_in), a compositing manager is announced on it,
# so that GTK draws shadows around its windows as on a composited desktop;
# with --panels TOP,BOTTOM after that, it also announces the work area that
# a panel of TOP pixels along the top of the screen and one of BOTTOM along
# its bottom leave. The rest is the test.
size=$1
shift
stand_in=
panels=
if [ "${1:-}" = --compositor ]; then
  stand_in=$2
  shift 2
fi
if [ "${1:-}" = --panels ]; then
  panels=$(echo "$2" | tr , ' ')
  shift 2
  if [ -z "$stand_in" ]; then
    echo "on_own_screen.sh: --panels needs --compositor" >&2
    exit 1
  fi
fi
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
# ready <file> <what>: waits for the file to hold a line from what started.
ready() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "on_own_screen.sh: $2 did not start" >&2
  exit 1
}
ready "$dir/display" Xvfb
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
if [ -n "$stand_in" ]; then
  # It ends with the display.
  # shellcheck disable=SC2086 # the two heights are two arguments
  "$stand_in" $panels >"$dir/ready" &
  ready "$dir/ready" "$stand_in"
fi
"$@"
