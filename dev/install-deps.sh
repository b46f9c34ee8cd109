#!/usr/bin/env bash
# Installs the Debian 12 packages Tavlin needs to build, run and test.
# Safe to run again: when every package is installed already it does not
# call the package manager at all.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  nlohmann-json3-dev libboost-url1.81-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev
  xvfb xauth dbus dbus-x11 xdg-utils desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
  [ "$status" = "installed" ] || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: every package is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
