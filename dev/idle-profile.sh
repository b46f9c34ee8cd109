#!/usr/bin/env bash
# Where an idle Tavlin's time goes, against a bare WebKitGTK window on the
# same page, or against another Tavlin build: both launched at once and
# sampled over the same window.
#
# Each program runs in a network and mount namespace of its own (unshare -rnm)
# with loopback only, where a local HTTPS server (dev/idle-serve.py), reached
# through its proxy, answers the Teams, Slack and other service hosts with a
# fixture page, under a certificate of a throw-away authority that replaces
# the system's trust list inside that namespace only. Nothing reaches the
# network. The lines "served:" list what each program fetched. Each
# program has its own virtual display, D-Bus session bus and empty HOME.
#
# After the settle time the script reads /proc/PID/task/TID/schedstat of
# every thread of each program's process tree (the program, WebKit's web and
# network processes) and of its X server, at the start of the window and
# every half second until its end (dev/thread-sample.py), so that threads
# that start and end inside the window (the collector's helpers, JIT
# workers) are counted too: CPU time (ns), and the wake-ups from
# /proc/PID/task/TID/status (voluntary context switches: a thread that
# slept and woke; preemptions by other work, which grow with the machine's
# load, are not counted).
#
#   dev/idle-profile.sh [-p small|large] [-s SETTLE] [-w WINDOW] [-r ROUNDS]
#                       [-S] [-T THEME] [-F] [-t] [-b BUILD_DIR]
#                       [-B OTHER_BUILD_DIR | -A] [-V [-K DIR]]
#
#   -p  the page: small (about 300 elements, default) or large (a Teams-sized
#       page of about 17,000 elements)
#   -s  seconds to settle, from the page's arrival, before sampling
#       (default 20)
#   -w  seconds in the sampling window (default 60)
#   -r  rounds, each launching both programs afresh (default 1)
#   -S  show Tavlin's Slack pane (the slack-in-tavlin action) after start-up
#   -T  start Tavlin with this theme picked (a theme id, such as darcula)
#   -F  the bare window also does the periodic work that every Tavlin
#       build must do (bare_webview --parts-floor: the 3 s title poll's evaluation
#       and one 1,500 ms page timer), so the ratio is Tavlin's over that floor
#   -t  print every thread that ran: ms and wake-ups per minute
#   -b  build directory holding tavlin and tests/bench/bare_webview
#   -B  instead of the bare window, the Tavlin of this other build directory
#       (A is -b's, B is this one's), both with the same -S and -T; the
#       launch order alternates: odd rounds start A first, even rounds B
#   -A  A/A: instead of the bare window, the Tavlin of -b a second time (A
#       and B are then the same build), in the same alternating order, to
#       show what the launch order and the machine's noise alone make of
#       the ratio
#   -V  also count the instructions WebKit's web processes run in the window
#       (valgrind's callgrind, switched on only for the window; WebKit's
#       web process launcher is replaced inside each program's namespace by
#       one that starts it under valgrind): a count the machine's load does
#       not change, where CPU time does. Pages load slowly under valgrind:
#       give a longer settle time (-s 60). CPU figures are then valgrind's.
#   -K  keep callgrind's counts of each round in DIR (ROUND-NAME-PID.out),
#       for callgrind_annotate
#
# Figures are per minute of the window. Prefer the wake-up counts and the
# web process's share when the machine is busy: CPU time grows with the
# load of other work, wake-ups do not. With -B or -A, each round prints the
# ratio of A's tree to the other's (CPU time, wake-ups and the main web
# process's CPU time) and the last lines their means over the rounds, over
# all of them and for each launch order; the load average is printed with
# each round.
set -euo pipefail
cd "$(dirname "$0")/.."

page=small
settle=20
window=60
rounds=1
slack=0
threads=0
theme=
floor=0
build=build
other=
same=0
count=0
keep=
while getopts "p:s:w:r:ST:Ftb:B:AVK:h" option; do
  case "$option" in
    p) page=$OPTARG ;;
    s) settle=$OPTARG ;;
    w) window=$OPTARG ;;
    r) rounds=$OPTARG ;;
    S) slack=1 ;;
    T) theme=$OPTARG ;;
    F) floor=1 ;;
    t) threads=1 ;;
    b) build=$OPTARG ;;
    B) other=$OPTARG ;;
    A) same=1 ;;
    V) count=1 ;;
    K) keep=$OPTARG ;;
    *) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 2 ;;
  esac
done
case "$page" in small|large) ;; *) echo "-p takes small or large" >&2; exit 2 ;; esac
[[ -n $other && $same == 1 ]] && { echo "-B and -A exclude each other" >&2; exit 2; }
[[ $same == 1 ]] && other=$build

# The two programs of a round: their names, binaries and arguments, and
# whether each is a Tavlin (which gets -S and -T).
app_binary=$(readlink -f "$build/tavlin")
declare -A binary_of=() args_of=() is_app=()
if [[ -n $other ]]; then
  names=(A B)
  binary_of[A]=$app_binary
  binary_of[B]=$(readlink -f "$other/tavlin")
  is_app[A]=1 is_app[B]=1
else
  names=(app bare)
  binary_of[app]=$app_binary
  binary_of[bare]=$(readlink -f "$build/tests/bench/bare_webview")
  is_app[app]=1 is_app[bare]=0
  args_of[bare]="$([[ $floor == 1 ]] && echo --parts-floor || true) https://teams.microsoft.com/"
fi
for name in "${names[@]}"; do
  [[ -x ${binary_of[$name]} ]] || { echo "missing ${binary_of[$name]}: build first (dev/build.sh)" >&2; exit 1; }
done
tools=(unshare xvfb-run dbus-run-session openssl python3 ip awk ps gapplication)
[[ $count == 1 ]] && tools+=(valgrind callgrind_control)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

scratch=$(mktemp -d)
launched=()
declare -A sampler=()
stop_launched() {
  local pid
  for pid in "${launched[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${launched[@]}"; do wait "$pid" 2>/dev/null || true; done
  launched=()
}
trap 'stop_launched; kill "${sampler[@]}" 2>/dev/null; rm -rf "$scratch"' EXIT

# A throw-away authority and one certificate for every host served.
hosts=(teams.microsoft.com teams.cloud.microsoft login.microsoftonline.com m365.cloud.microsoft
  app.slack.com slack.com claude.ai statics.teams.cdn.office.net)
{
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=idle-profile authority" \
    -keyout "$scratch/ca.key" -out "$scratch/ca.pem"
  san=$(printf 'DNS:%s,' "${hosts[@]}")
  openssl req -newkey rsa:2048 -nodes -subj "/CN=teams.microsoft.com" -keyout "$scratch/host.key" \
    -out "$scratch/host.csr"
  printf 'subjectAltName=%s\n' "${san%,}" >"$scratch/host.ext"
  openssl x509 -req -in "$scratch/host.csr" -CA "$scratch/ca.pem" -CAkey "$scratch/ca.key" -CAcreateserial \
    -days 2 -extfile "$scratch/host.ext" -out "$scratch/host.pem"
} >/dev/null 2>&1

# Runs inside the namespace: loopback up, the trust list replaced, the
# server started, then the program under its own display.
cat >"$scratch/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
scratch=$1 page=$2 name=$3 slack=$4 theme=$5 launcher=$6
shift 6
ip link set lo up
mount --bind "$scratch/ca.pem" /etc/ssl/certs/ca-certificates.crt
[[ -n $launcher ]] && mount --bind "$scratch/web-process-under-valgrind.sh" "$launcher"
python3 "$scratch/idle-serve.py" "$scratch/host.pem" "$scratch/host.key" "$page" "$scratch/$name.served" &
for _ in $(seq 1 50); do
  (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null && break
  sleep 0.1
done
home="$scratch/$name-home"
mkdir -p "$home/data" "$home/cache" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
if [[ -n $theme ]]; then
  mkdir -p -m 700 "$home/data/app.tavlin.desktop"
  printf '%s' "$theme" >"$home/data/app.tavlin.desktop/theme.txt"
fi
exec env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" LANG="${LANG:-C.UTF-8}" \
  https_proxy=http://127.0.0.1:8080 http_proxy=http://127.0.0.1:8080 \
  xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
  dbus-run-session -- "$scratch/program.sh" "$slack" "$@"
INSIDE
# Runs the program; with Slack asked for, shows the Slack pane once it is up.
cat >"$scratch/program.sh" <<'PROGRAM'
#!/usr/bin/env bash
slack=$1
shift
"$@" &
program=$!
if [[ $slack == 1 ]]; then
  sleep 5
  gapplication action app.tavlin.desktop slack-in-tavlin || echo "could not show the Slack pane" >&2
fi
wait "$program"
PROGRAM
cp dev/idle-serve.py "$scratch/"
# With -V: WebKit's web process launcher, copied aside, and the one that
# replaces it, starting the copy under callgrind with nothing counted yet.
launcher=
if [[ $count == 1 ]]; then
  for candidate in /usr/lib/*/webkit2gtk-4.1/WebKitWebProcess; do
    [[ -x $candidate ]] && { launcher=$candidate; break; }
  done
  [[ -x $launcher ]] || { echo "no WebKitWebProcess launcher found" >&2; exit 1; }
  cp "$launcher" "$scratch/WebKitWebProcess"
  cat >"$scratch/web-process-under-valgrind.sh" <<UNDER
#!/bin/sh
exec valgrind --tool=callgrind --instr-atstart=no --smc-check=all-non-file --vgdb=yes \\
  --callgrind-out-file=$scratch/callgrind.%p.out --log-file=$scratch/valgrind.%p.log \\
  $scratch/WebKitWebProcess "\$@"
UNDER
  chmod +x "$scratch/web-process-under-valgrind.sh"
fi
chmod +x "$scratch/inside.sh" "$scratch/program.sh"

source dev/process-tree.sh


# summarise NAME SECONDS: the tree's total, each process and, with -t,
# every thread.
summarise() {
  local name=$1 seconds=$2
  awk -v seconds="$seconds" -v name="$name" -v threads="$threads" '
    NR == FNR { time[$1] = $3; slices[$1] = $4; next }
    { used = $3 - time[$1]; woke = $4 - slices[$1]
      if (used <= 0) next
      split($2, part, ":")
      if (part[1] ~ /^Xvfb/) { x += used; xw += woke; next }
      total += used; wakes += woke
      process[part[1]] += used; pwakes[part[1]] += woke
      line[$1] = sprintf("    %-40s %9.1f ms/min %7.0f wake-ups/min", $2, used / 1e6 * 60 / seconds, woke * 60 / seconds)
      cost[$1] = used }
    END {
      printf "%-6s tree %8.1f ms/min %7.0f wake-ups/min   (X server %.1f ms/min, %.0f wake-ups/min)\n",
        name, total / 1e6 * 60 / seconds, wakes * 60 / seconds, x / 1e6 * 60 / seconds, xw * 60 / seconds
      for (p in process)
        printf "  %-28s %9.1f ms/min %7.0f wake-ups/min\n", p, process[p] / 1e6 * 60 / seconds, pwakes[p] * 60 / seconds
      if (threads == 1) {
        n = 0
        for (t in cost) order[++n] = t
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (cost[order[j]] > cost[order[i]]) { k = order[i]; order[i] = order[j]; order[j] = k }
        for (i = 1; i <= n; i++) print line[order[i]]
      }
    }' "$scratch/$name.before" "$scratch/$name.after"
}

# counting NAME on|dump: switches callgrind's counting on in the web
# processes of NAME's tree, from zero, or writes out what they counted.
counting() {
  local pid
  for pid in ${pids[$1]}; do
    [[ $(cat /proc/"$pid"/comm 2>/dev/null) == callgrind-* ]] || continue
    if [[ $2 == on ]]; then
      callgrind_control -i on "$pid" >/dev/null 2>&1 && callgrind_control -z "$pid" >/dev/null 2>&1
    else
      callgrind_control -d "$pid" >/dev/null 2>&1
    fi || echo "callgrind_control failed for $1's process $pid" >&2
  done
}

# instructions NAME: the instructions NAME's web processes ran in the
# window, from each one's last dump.
instructions() {
  local pid dump last total=0 counted
  for pid in ${pids[$1]}; do
    last=
    for dump in "$scratch"/callgrind."$pid".out.*; do
      [[ -f $dump ]] && { [[ -z $last || ${dump##*.} -gt ${last##*.} ]] && last=$dump; }
    done
    [[ -n $last ]] || continue
    counted=$(awk '$1 == "totals:" { print $2 }' "$last")
    [[ -n $keep ]] && mkdir -p "$keep" && cp "$last" "$keep/$round-$1-$pid.out"
    total=$((total + ${counted:-0}))
  done
  echo "$total"
}

# ratio A B: the first summary's tree CPU, wake-ups and main web process
# CPU over the second's.
ratio() {
  awk 'FNR == 1 { cpu[FILENAME] = $3; wakes[FILENAME] = $5 }
       $1 == "WebKitWebProcess#1" { web[FILENAME] = $2 }
       END {
         a = ARGV[1]; b = ARGV[2]
         if (cpu[b] > 0 && wakes[b] > 0 && web[a] > 0 && web[b] > 0)
           printf "%.3f %.3f %.3f\n", cpu[a] / cpu[b], wakes[a] / wakes[b], web[a] / web[b]
       }' "$1" "$2"
}

if [[ -n $other ]]; then
  echo "A: $(readlink -f "$build")/tavlin"
  echo "B: $(readlink -f "$other")/tavlin$([[ $same == 1 ]] && echo " (A/A: the same build)")"
  echo "launch order alternates: odd rounds start A first, even rounds B first"
else
  echo "bare window$([[ $floor == 1 ]] && echo " with the periodic work every Tavlin does (--parts-floor)")"
fi
echo "page $page, settle ${settle} s, window ${window} s, Slack pane $([[ $slack == 1 ]] && echo shown || echo hidden), theme ${theme:-default}"
: >"$scratch/ratios"
for round in $(seq 1 "$rounds"); do
  declare -A runner=() program=() pids=() trees=() counted=() sampler=()
  order=("${names[@]}")
  [[ -n $other && $((round % 2)) == 0 ]] && order=("${names[1]}" "${names[0]}")
  for name in "${order[@]}"; do
    rm -f "$scratch/$name.served"
    if [[ ${is_app[$name]} == 1 ]]; then
      side_slack=$slack side_theme=$theme
    else
      side_slack=0 side_theme=
    fi
    # shellcheck disable=SC2086
    setsid unshare -rnm "$scratch/inside.sh" "$scratch" "$page" "$name" "$side_slack" "$side_theme" "$launcher" \
      "${binary_of[$name]}" ${args_of[$name]:-} >"$scratch/$name.log" 2>&1 &
    runner[$name]=$!
    launched+=("$!")
  done
  for name in "${order[@]}"; do
    for _ in $(seq 1 100); do
      program[$name]=$(find_program "${runner[$name]}" "${binary_of[$name]}") && break
      sleep 0.1
    done
    [[ -n ${program[$name]:-} ]] || { echo "$name did not start:" >&2; cat "$scratch/$name.log" >&2; exit 1; }
  done
  # The settle time counts from the page's arrival: on a busy machine a
  # start-up can take longer than the settle time itself.
  for name in "${order[@]}"; do
    for _ in $(seq 1 600); do
      [[ -s $scratch/$name.served ]] && break
      sleep 0.2
    done
  done
  sleep "$settle"
  for name in "${order[@]}"; do
    kill -0 "${program[$name]}" 2>/dev/null || { echo "$name ended while settling:" >&2; cat "$scratch/$name.log" >&2; exit 1; }
    xserver=$(for pid in $(tree_of "${runner[$name]}"); do
      [[ $(cat /proc/"$pid"/comm 2>/dev/null) == Xvfb ]] && echo "$pid"; done || true)
    trees[$name]=$(tree_of "${program[$name]}" | sort -n | tr '\n' ' ')
    pids[$name]="${trees[$name]} $xserver"
    rm -f "$scratch/$name.before" "$scratch/$name.after"
    # shellcheck disable=SC2086
    python3 dev/thread-sample.py "$scratch/$name.before" "$scratch/$name.after" ${pids[$name]} &
    sampler[$name]=$!
  done
  for name in "${order[@]}"; do
    until [[ -e $scratch/$name.before ]]; do
      kill -0 "${sampler[$name]}" 2>/dev/null || { echo "the thread sampler of $name failed" >&2; exit 1; }
      sleep 0.05
    done
  done
  [[ $count == 1 ]] && for name in "${order[@]}"; do counting "$name" on; done
  start=$(date +%s.%N)
  sleep "$window"
  [[ $count == 1 ]] && for name in "${order[@]}"; do counting "$name" dump; done
  changed=()
  for name in "${order[@]}"; do
    kill -TERM "${sampler[$name]}"
    wait "${sampler[$name]}" || { echo "the thread sampler of $name failed" >&2; exit 1; }
    # A process that started or ended in the window (a web process still
    # starting, or one that crashed) makes the round meaningless.
    [[ $(tree_of "${program[$name]}" | sort -n | tr '\n' ' ') == "${trees[$name]}" ]] || changed+=("$name")
  done
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
  load=$(cut -d ' ' -f 1-3 /proc/loadavg)
  echo "round $round ($(printf '%.0f' "$seconds") s, ${order[0]} first, load average $load):"
  for name in "${names[@]}"; do
    summarise "$name" "$seconds" | tee "$scratch/$name.summary"
  done
  if [[ $count == 1 ]]; then
    for name in "${names[@]}"; do
      counted[$name]=$(instructions "$name")
      awk -v name="$name" -v n="${counted[$name]}" -v s="$seconds" \
        'BEGIN { printf "%-6s web processes ran %.2f M instructions/min\n", name, n / 1e6 * 60 / s }'
    done
    if [[ -n $other && ${counted[B]} -gt 0 ]]; then
      awk -v a="${counted[A]}" -v b="${counted[B]}" 'BEGIN { printf "ratio A/B  instructions %.3f\n", a / b }' |
        tee -a "$scratch/instruction-ratios"
    fi
  fi
  for name in "${names[@]}"; do
    echo "$name served: $(sort "$scratch/$name.served" 2>/dev/null | uniq -c | awk '{ printf "%s%s %s%s x%d", sep, $2, $3, "", $1; sep = ", " }')"
  done
  if [[ ${#changed[@]} -gt 0 ]]; then
    echo "no ratio: the process tree of ${changed[*]} changed in the window (start-up not over, or a crash)"
  elif [[ -n $other ]]; then
    cpu='' wakes='' web=''
    read -r cpu wakes web < <(ratio "$scratch/A.summary" "$scratch/B.summary") || true
    if [[ -n ${cpu:-} ]]; then
      echo "ratio A/B  tree CPU $cpu  wake-ups $wakes  web process CPU $web"
      echo "${order[0]} $cpu $wakes $web" >>"$scratch/ratios"
    else
      echo "ratio A/B  (a program had no time or no web process)"
    fi
  else
    awk 'FNR == 1 { total[FILENAME] = $3 } END {
           a = total[ARGV[1]]; b = total[ARGV[2]]
           if (b > 0) printf "ratio  %.2f\n", a / b }' "$scratch/app.summary" "$scratch/bare.summary"
  fi
  stop_launched
done
if [[ -s $scratch/instruction-ratios ]]; then
  awk '{ sum += $4; n++ } END { printf "mean A/B instructions %.3f  (%d rounds)\n", sum / n, n }' "$scratch/instruction-ratios"
fi
if [[ -n $other && -s $scratch/ratios ]]; then
  awk '{ n[""]++; n[$1]++
         for (f = 2; f <= 4; f++) { sum["" SUBSEP f] += $f; sum[$1 SUBSEP f] += $f } }
       function line(label, key) {
         if (n[key] > 0)
           printf "mean A/B %-9s tree CPU %.3f  wake-ups %.3f  web process CPU %.3f  (%d rounds)\n", label,
             sum[key SUBSEP 2] / n[key], sum[key SUBSEP 3] / n[key], sum[key SUBSEP 4] / n[key], n[key]
       }
       END { line("all", ""); line("A first", "A"); line("B first", "B") }' "$scratch/ratios"
fi
