#!/bin/sh
# Runs a test on a 1366 x 768 display of its own on which a compositing
# manager is announced, so that GTK draws shadows around its windows, as on
# a desktop with a compositor. The first argument is the program that
# stands in for the compositor (compositor_stand_in), the rest the test.
stand_in=$1
shift
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "on_composited_screen.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
# It ends with the display.
"$stand_in" >"$dir/ready" &
for _ in $(seq 100); do
  [ -s "$dir/ready" ] && break
  sleep 0.05
done
if [ ! -s "$dir/ready" ]; then
  echo "on_composited_screen.sh: $stand_in did not start" >&2
  exit 1
fi
"$@"
