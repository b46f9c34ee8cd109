#!/usr/bin/env bash
# Configures and builds Tavlin in build/ (incremental on later runs).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
