#!/usr/bin/env bash
# Installs what Tavlin needs, builds it and runs every test under CTest.
# Tests that need a display run in a private Xvfb server with a private
# D-Bus session bus, so they work on a headless machine too.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/install-deps.sh
dev/build.sh
exec xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
  dbus-run-session -- \
  ctest --test-dir build --output-on-failure -j"$(nproc)"
