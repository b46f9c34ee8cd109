#!/usr/bin/env bash
# Installs what Tavlin needs, builds it, installs its desktop entry and
# icons for this user, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/install-deps.sh
dev/build.sh
packaging/install-user.sh build
exec build/tavlin
