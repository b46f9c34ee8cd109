#!/usr/bin/env bash
# Measures the idle CPU of Tavlin against a bare WebKitGTK window showing the
# same page. Each program runs under a virtual display of its own (xvfb-run)
# with a private D-Bus session bus and a private HOME and XDG_DATA_HOME; after
# it has settled, the CPU time (user + system) of its whole process tree (the
# UI process and WebKit's web and network processes) is sampled from /proc
# over a window. Prints both figures as percentages of one core, and their
# ratio.
#
#   dev/idle-cpu.sh [-s SETTLE_SECONDS] [-w WINDOW_SECONDS] [-u URL] [-b BUILD_DIR]
#                   [-t] [-o app|bare|both]
#
#   -s  seconds to let each program settle before sampling (default 20)
#   -w  length of the sampling window in seconds (default 60)
#   -u  address the bare window loads (default https://teams.microsoft.com/,
#       the address Tavlin's main window opens)
#   -b  build directory holding tavlin and tests/bench/bare_webview
#       (default build)
#   -t  also print, for every thread that ran, its CPU time and wake-ups
#   -o  measure only the application or only the bare window (default both)
#
# Both programs keep WebKit's default hardware-acceleration policy.
set -euo pipefail
cd "$(dirname "$0")/.."

settle=20
window=60
url="https://teams.microsoft.com/"
build=build
threads=0
only=both
while getopts "s:w:u:b:to:h" option; do
  case "$option" in
    s) settle=$OPTARG ;;
    w) window=$OPTARG ;;
    u) url=$OPTARG ;;
    b) build=$OPTARG ;;
    t) threads=1 ;;
    o) only=$OPTARG ;;
    *) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 2 ;;
  esac
done
case "$only" in app|bare|both) ;; *) echo "-o takes app, bare or both" >&2; exit 2 ;; esac

app_binary="$build/tavlin"
bare_binary="$build/tests/bench/bare_webview"
for binary in "$app_binary" "$bare_binary"; do
  [[ -x $binary ]] || { echo "missing $binary: build first (dev/build.sh)" >&2; exit 1; }
done
for tool in xvfb-run dbus-run-session getconf awk ps setsid; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

ticks_per_second=$(getconf CLK_TCK)
scratch=$(mktemp -d)
runner_pid=""
cleanup() {
  if [[ -n $runner_pid ]]; then
    kill -TERM -- "-$runner_pid" 2>/dev/null || true
    wait "$runner_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

source dev/process-tree.sh

# utime + stime of one process, in clock ticks: fields 14 and 15 of
# /proc/PID/stat, counted after the command name, which may hold blanks.
ticks_of() {
  local stat
  stat=$(cat /proc/"$1"/stat 2>/dev/null) || { echo 0; return; }
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# "pid ticks" for every process of the tree.
sample_tree() {
  local pid
  for pid in $(tree_of "$1"); do
    echo "$pid $(ticks_of "$pid")"
  done
}

# "pid/tid process:thread nanoseconds timeslices" for every thread of the
# tree, from /proc/PID/task/TID/schedstat: finer than clock ticks, and the
# number of timeslices counts the thread's wake-ups.
sample_threads() {
  local pid task process name schedstat
  for pid in $(tree_of "$1"); do
    process=$(cat /proc/"$pid"/comm 2>/dev/null) || continue
    for task in /proc/"$pid"/task/*; do
      name=$(cat "$task/comm" 2>/dev/null) || continue
      schedstat=$(cat "$task/schedstat" 2>/dev/null) || continue
      echo "$pid/${task##*/} ${process// /_}:${name// /_} $(awk '{ print $1, $3 }' <<<"$schedstat")"
    done
  done
}


# measure NAME BINARY [ARGUMENTS...]: prints the idle CPU in percent of one
# core, the clock ticks it comes from and the length of the window in
# seconds. Processes that start inside the window count with all their time.
measure() {
  local name=$1 binary
  binary=$(readlink -f "$2")
  shift 2
  local home="$scratch/$name-home"
  mkdir -p "$home/data" "$home/cache" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  setsid env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" LANG="${LANG:-C.UTF-8}" \
    xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
    dbus-run-session -- "$binary" "$@" >"$scratch/$name.log" 2>&1 &
  runner_pid=$!

  local program=""
  for _ in $(seq 1 100); do
    program=$(find_program "$runner_pid" "$binary") && break
    sleep 0.1
  done
  [[ -n $program ]] || { echo "$name did not start; its output:" >&2; cat "$scratch/$name.log" >&2; exit 1; }

  sleep "$settle"
  kill -0 "$program" 2>/dev/null || { echo "$name ended while settling" >&2; cat "$scratch/$name.log" >&2; exit 1; }
  sample_tree "$program" >"$scratch/$name.before"
  [[ $threads == 1 ]] && sample_threads "$program" >"$scratch/$name.threads.before"
  local start end
  start=$(date +%s.%N)
  sleep "$window"
  sample_tree "$program" >"$scratch/$name.after"
  [[ $threads == 1 ]] && sample_threads "$program" >"$scratch/$name.threads.after"
  end=$(date +%s.%N)

  echo "$name: processes $(awk '{ printf "%s%s", sep, $1; sep=" " }' "$scratch/$name.after")" >&2
  if [[ $threads == 1 ]]; then
    # Threads that ended inside the window are missing here, though their
    # time counts in the total.
    awk 'NR == FNR { time[$1] = $3; slices[$1] = $4; next }
      { used = $3 - time[$1]
        if (used > 0) printf "  %-14s %-36s %9.2f ms %6d wake-ups\n", $1, $2, used / 1e6, $4 - slices[$1] }' \
      "$scratch/$name.threads.before" "$scratch/$name.threads.after" | sort -k3 -nr >&2
  fi

  kill -TERM -- "-$runner_pid" 2>/dev/null || true
  wait "$runner_pid" 2>/dev/null || true
  runner_pid=""

  awk -v hz="$ticks_per_second" -v seconds="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
    'NR == FNR { before[$1] = $2; next } { used += $2 - before[$1] }
     END { printf "%.3f %d %.0f\n", 100 * used / hz / seconds, used, seconds }' \
    "$scratch/$name.before" "$scratch/$name.after"
}

# report LABEL "PERCENT TICKS SECONDS"
report() {
  local percent ticks seconds
  read -r percent ticks seconds <<<"$2"
  printf "%-14s %s%% of one core (%s ticks of 1/%s s in %s s)\n" "$1" "$percent" "$ticks" "$ticks_per_second" \
    "$seconds"
}

echo "settle ${settle} s, window ${window} s, address $url" >&2
app=""
bare=""
if [[ $only != bare ]]; then
  measured=$(measure app "$app_binary")
  report "tavlin:" "$measured"
  app=${measured%% *}
fi
if [[ $only != app ]]; then
  measured=$(measure bare "$bare_binary" "$url")
  report "bare web view:" "$measured"
  bare=${measured%% *}
fi
if [[ -n $app && -n $bare ]]; then
  awk -v a="$app" -v b="$bare" 'BEGIN {
    if (b > 0) printf "ratio:         %.2f\n", a / b; else print "ratio:         (bare used no CPU)" }'
fi
