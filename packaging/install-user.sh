#!/usr/bin/env bash
# Installs Tavlin's desktop entry and icons for the current user.
#
#   packaging/install-user.sh <build-dir>
#
# The desktop entry goes to $XDG_DATA_HOME/applications (by default
# ~/.local/share/applications) as app.tavlin.desktop, with Exec= naming the
# built binary by its absolute path; the launcher badge is addressed to
# "application://app.tavlin.desktop", so the file name must not change. The
# icons are drawn at 32, 128 and 256 px by the build's icon writer into the
# hicolor theme. Running it again replaces what it installed before.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <build-dir>" >&2
  exit 2
fi

readonly DESKTOP_ID=app.tavlin.desktop
readonly ICON_SIZES=(32 128 256)

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="$(cd "$1" && pwd -P)"
binary="$build_dir/tavlin"
icon_writer="$build_dir/src/manifest/tavlin_icon_png_writer"
for tool in "$binary" "$icon_writer"; do
  if [[ ! -x "$tool" ]]; then
    echo "$0: $tool is missing; build Tavlin first" >&2
    exit 1
  fi
done

# A relative XDG_DATA_HOME is invalid and ignored, as desktops do.
data_home="${XDG_DATA_HOME:-}"
if [[ "$data_home" != /* ]]; then
  data_home="$HOME/.local/share"
fi
applications_dir="$data_home/applications"
icons_dir="$data_home/icons/hicolor"

# An Exec= argument: quoted when it holds anything beyond plain path
# characters, with the characters that are special inside quotes escaped;
# "%" is doubled because Exec= reserves it for field codes, and every
# backslash is doubled once more because the desktop file's string values
# themselves use backslash escapes.
exec_argument() {
  local path="$1"
  if [[ "$path" == *[[:cntrl:]]* ]]; then
    echo "$0: cannot name $path in a desktop entry: it holds a control character" >&2
    exit 1
  fi
  if [[ "$path" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    printf '%s' "$path"
    return
  fi
  local quoted="$path"
  quoted="${quoted//\\/\\\\}"
  quoted="${quoted//\"/\\\"}"
  quoted="${quoted//\`/\\\`}"
  quoted="${quoted//\$/\\\$}"
  quoted="${quoted//%/%%}"
  quoted="\"$quoted\""
  printf '%s' "${quoted//\\/\\\\}"
}

# Writes to a temporary file next to the target and renames it, so a
# launcher never reads a half-written entry or icon.
install_file() {
  local from="$1" to="$2"
  mkdir -p "$(dirname "$to")"
  local temporary
  temporary="$(mktemp "$to.XXXXXX")"
  cat "$from" >"$temporary"
  chmod 644 "$temporary"
  mv -f "$temporary" "$to"
}

work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT

exec_line="Exec=$(exec_argument "$binary")"
while IFS= read -r line || [[ -n "$line" ]]; do
  if [[ "$line" == "Exec=@TAVLIN_EXEC@" ]]; then
    printf '%s\n' "$exec_line"
  else
    printf '%s\n' "$line"
  fi
done <"$source_dir/$DESKTOP_ID" >"$work_dir/$DESKTOP_ID"
install_file "$work_dir/$DESKTOP_ID" "$applications_dir/$DESKTOP_ID"

for size in "${ICON_SIZES[@]}"; do
  "$icon_writer" "$size" "$work_dir/icon-$size.png"
  install_file "$work_dir/icon-$size.png" "$icons_dir/${size}x${size}/apps/$DESKTOP_ID.png"
done

# The caches speed up launchers; a desktop without the tools finds the
# files all the same. The icon cache is refreshed only where the theme
# directory is set up for one: a cache created in a bare user directory
# would go stale, and hide icons, when another program adds icons later.
touch "$icons_dir"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$applications_dir" || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 &&
  [[ -f "$icons_dir/index.theme" || -f "$icons_dir/icon-theme.cache" ]]; then
  gtk-update-icon-cache -q -t -f "$icons_dir" || true
fi

echo "Installed $applications_dir/$DESKTOP_ID (Exec=$binary) and icons under $icons_dir"
