#!/bin/sh
# Runs a test that moves the keyboard focus on the display set aside for
# such tests, where no other test's window can take the focus from it.
if [ -n "${TAVLIN_FOCUS_DISPLAY:-}" ]; then
  DISPLAY="$TAVLIN_FOCUS_DISPLAY"
  export DISPLAY
fi
exec "$@"
