#!/usr/bin/env bash
# Measures how long Tavlin and a bare WebKitGTK window showing the same
# address take from start to their first mapped window. Each round starts
# each program once with an empty private HOME under one virtual display
# and D-Bus session bus; prints every round and the medians.
#
#   dev/map-time.sh [-n ROUNDS] [-u URL] [-b BUILD_DIR]
#
#   -n  rounds (default 9)
#   -u  address the bare window loads (default https://teams.microsoft.com/)
#   -b  build directory holding tavlin, tests/bench/bare_webview and
#       tests/bench/map_time (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=9
url="https://teams.microsoft.com/"
build=build
while getopts "n:u:b:h" option; do
  case "$option" in
    n) rounds=$OPTARG ;;
    u) url=$OPTARG ;;
    b) build=$OPTARG ;;
    *) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 2 ;;
  esac
done
for binary in "$build/tavlin" "$build/tests/bench/bare_webview" "$build/tests/bench/map_time"; do
  [[ -x $binary ]] || { echo "missing $binary: build first (dev/build.sh)" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/rounds.sh" <<'ROUNDS'
#!/usr/bin/env bash
set -euo pipefail
scratch=$1 rounds=$2 url=$3 app=$4 bare=$5 timer=$6
fresh() {
  rm -rf "$scratch/home"
  mkdir -p "$scratch/home/data" "$scratch/home/cache" "$scratch/home/config"
}
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CACHE_HOME="$scratch/home/cache"
export XDG_CONFIG_HOME="$scratch/home/config"
for _ in $(seq 1 "$rounds"); do
  fresh
  echo "tavlin $("$timer" "$app" 2>/dev/null)"
  fresh
  echo "bare $("$timer" "$bare" "$url" 2>/dev/null)"
done
ROUNDS
chmod +x "$scratch/rounds.sh"
xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" dbus-run-session -- "$scratch/rounds.sh" \
  "$scratch" "$rounds" "$url" "$(readlink -f "$build/tavlin")" "$(readlink -f "$build/tests/bench/bare_webview")" \
  "$(readlink -f "$build/tests/bench/map_time")" 2>/dev/null | grep -E '^(tavlin|bare) [0-9]' >"$scratch/times" || true
cat "$scratch/times"
awk '{ times[$1] = times[$1] " " $2 }
  END {
    for (name in times) {
      n = split(times[name], list, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (list[j] + 0 < list[i] + 0) { t = list[i]; list[i] = list[j]; list[j] = t }
      median[name] = n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
      printf "%-7s median %.1f ms to map over %d rounds\n", name ":", median[name], n
    }
    if (median["bare"] > 0) printf "ratio:  %.2f\n", median["tavlin"] / median["bare"]
  }' "$scratch/times"
