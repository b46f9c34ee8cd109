#!/usr/bin/env bash
# Installs what Tavlin needs, builds it (warnings are errors) and runs every
# test under CTest. Tests that need a display run in a private Xvfb server
# with a private D-Bus session bus, so they work on a headless machine too.
# Then the unit tests (those without a display) run again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded ones
# built with ThreadSanitizer, each in a build tree of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
started=$SECONDS

dev/install-deps.sh
TAVLIN_WERROR=ON dev/build.sh
xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
  dbus-run-session -- \
  ctest --test-dir build --output-on-failure -j"$jobs"

# sanitized <tree> <sanitizers> <label>: builds the tests of the label with
# the sanitizers and runs them.
sanitized() {
  local tree=$1 sanitizers=$2 label=$3
  # Warnings are judged by the main build: the sanitizers' instrumentation
  # makes GCC warn falsely (maybe-uninitialized).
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
