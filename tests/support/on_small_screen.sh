#!/bin/sh
# Runs a test on a display of its own whose screen is 800 x 600: too small
# for the main window's minimum page with its title bar and menu bar.
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "on_small_screen.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
