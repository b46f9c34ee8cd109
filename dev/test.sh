#!/usr/bin/env bash
# Installs what Tavlin needs, builds it (warnings are errors) and runs every
# test under CTest. Tests that need a display run in a private Xvfb server
# with a private D-Bus session bus, so they work on a headless machine too.
# Then the unit tests (those without a display) run again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded ones
# built with ThreadSanitizer, each in a build tree of its own.
#
# dev/test.sh --quick is the loop to run while working: it builds (warnings
# are errors) and runs the unit tests alone, which need no display and take
# a few seconds; it installs nothing, so run the whole command once first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
started=$SECONDS

case "${1:-}" in
  "") ;;
  --quick)
    TAVLIN_WERROR=ON dev/build.sh
    ctest --test-dir build -L unit --output-on-failure -j"$jobs"
    echo "dev/test.sh --quick: the unit tests passed in $((SECONDS - started)) s"
    exit 0
    ;;
  *)
    echo "usage: dev/test.sh [--quick]" >&2
    exit 2
    ;;
esac

dev/install-deps.sh
TAVLIN_WERROR=ON dev/build.sh

# Tests that move the keyboard focus run one at a time on a display of their
# own, where no other test's window takes the focus from them.
focus_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$focus_dir/display" 2>/dev/null &
focus_server=$!
trap 'kill "$focus_server" 2>/dev/null; rm -rf "$focus_dir"' EXIT
for _ in $(seq 100); do
  [ -s "$focus_dir/display" ] && break
  sleep 0.1
done
# Should that server not start, they share the other display, still one at
# a time.
if [ -s "$focus_dir/display" ]; then
  TAVLIN_FOCUS_DISPLAY=":$(head -n 1 "$focus_dir/display")"
  export TAVLIN_FOCUS_DISPLAY
fi

xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
  dbus-run-session -- \
  ctest --test-dir build --output-on-failure -j"$jobs"

# sanitized <tree> <sanitizers> <label>: builds the tests of the label with
# the sanitizers and runs them.
sanitized() {
  local tree=$1 sanitizers=$2 label=$3
  # Warnings are judged by the main build; the sanitizer trees only quiet
  # the false maybe-uninitialized warnings their instrumentation brings.
  cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLIN_WERROR=OFF \
    -DTAVLIN_SANITIZE="$sanitizers" -DTAVLIN_TESTS="$label"
  cmake --build "$tree" -j"$jobs" --target selected_tests
  ctest --test-dir "$tree" -L "$label" --output-on-failure -j"$jobs"
}
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  sanitized build-asan address,undefined unit
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  sanitized build-tsan thread threaded

echo "dev/test.sh: every run passed in $((SECONDS - started)) s"
