#!/usr/bin/env bash
# Configures and builds Tavlin in build/ (incremental on later runs).
# TAVLIN_WERROR=ON (as dev/test.sh and CI set it) treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLIN_WERROR="${TAVLIN_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
