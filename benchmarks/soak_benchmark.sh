#!/usr/bin/env bash
# A working day in miniature: the real program, every tool on, driven as a user would for
# ORBEL_SOAK_MINUTES (20): area captures with the varal at its largest (30 cards) and the pointer
# sweeping down its strip, a copy every few seconds, the clipboard history opened and typed into,
# presentation mode and the loupe moved over sixty windows, colour picks and window snaps. Then it
# is left alone for ORBEL_SOAK_IDLE_SECONDS (180). Resident memory, CPU and wake-ups (context
# switches of all its threads) are read from /proc before the first action, after every round and
# through the idle end.
# Run: dbus-run-session env ORBEL_XVFB_SCREEN=2560x1440x24 scripts/with-x11 benchmarks/soak_benchmark.sh build
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
app="$build/TavrinOrbel/tavrin-orbel-app"
minutes="${ORBEL_SOAK_MINUTES:-20}"
idle_seconds="${ORBEL_SOAK_IDLE_SECONDS:-180}" # at least 70
[ -n "${DISPLAY:-}" ] || { echo "soak: needs an X server (scripts/with-x11)" >&2; exit 1; }
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "soak: needs a session bus (dbus-run-session)" >&2; exit 1; }

source "$root/benchmarks/support/scratch-home.sh"
plist br.com.tavrin.orbel "<key>hasLaunched</key><true/>"
plist br.com.tavrin.orbel.vistrel \
  "<key>varalMaxItems</key><integer>30</integer><key>afterSelection</key><string>immediate</string>"

read -r width height < <(xdpyinfo | awk '/dimensions:/ {split($2, s, "x"); print s[1], s[2]}')

# Sixty windows of another program, the desktop the pointer moves over.
for i in $(seq 0 59); do
  xterm -geometry 40x10+$(((i % 10) * (width / 10)))+$(((i / 10) * (height / 7))) -e sleep 100000 2>/dev/null &
  pids+=($!)
done
trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
pids+=($!)

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
# Its status icon docked; awk reads the whole tree, so xwininfo never ends on a closed pipe.
for _ in $(seq 1 300); do
  xwininfo -root -tree 2>/dev/null | awk '/"Tavrin Orbel"/ {found = 1} END {exit !found}' && break
  sleep 0.1
done

# One reading of the program: seconds since its start, resident MB, CPU ms, context switches of
# its threads, threads, descriptors. Each reading also keeps every thread's own count in a file
# named by the reading's moment, so wake-ups are counted over the threads alive at both ends
# (the count of a thread that ended leaves the process's sum).
ticks=$(getconf CLK_TCK)
started=$(date +%s.%N)
reading() {
  local rss cpu switches threads fds readings
  readings=$(date +%s%N)
  for task in /proc/"$app_pid"/task/*; do
    echo "${task##*/} $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$task/status" 2>/dev/null || echo 0)"
  done >"$work/threads.$readings"
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$app_pid/status")
  cpu=$(awk -v t="$ticks" '{printf "%d", ($14 + $15) * 1000 / t}' "/proc/$app_pid/stat")
  switches=$(awk '{s += $2} END {print s + 0}' "$work/threads.$readings")
  threads=$(wc -l <"$work/threads.$readings")
  fds=$(ls "/proc/$app_pid/fd" | wc -l)
  echo "$(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN {printf "%.0f", n - s}') $rss $cpu $switches $threads $fds $readings"
}
# Wake-ups a second (threads alive at both readings) and CPU ms a minute between two readings.
rates() {
  local woken
  woken=$(awk 'NR == FNR {before[$1] = $2; next} ($1 in before) {s += $2 - before[$1]} END {print s + 0}' \
    "$work/threads.$(cut -d' ' -f7 <<<"$1")" "$work/threads.$(cut -d' ' -f7 <<<"$2")")
  awk -v a="$1" -v b="$2" -v w="$woken" 'BEGIN {split(a, x, " "); split(b, y, " "); dt = y[1] - x[1]; if (dt <= 0) dt = 1
    printf "%.2f wake-ups/s, %.0f ms CPU/min", w / dt, (y[3] - x[3]) * 60 / dt}'
}
row() { printf '%-12s %s\n' "$1" "$2"; }
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); screen ${width}x${height}; $minutes min of use, $idle_seconds s idle"
echo "phase        seconds rss_mb cpu_ms switches threads fds reading"

sleep 30
idle_from=$(reading)
sleep 60
idle_to=$(reading)
row "idle" "$idle_to"
idle_rss=$(cut -d' ' -f2 <<<"$idle_to")

copy_count=0
copy() {
  copy_count=$((copy_count + 1))
  printf 'soak copy %d %s\n' "$copy_count" "$RANDOM$RANDOM" |
    timeout 5 xclip -i -selection clipboard -l 1 -quiet >/dev/null 2>&1 &
}
move_over_windows() {
  local steps=$1 i
  for i in $(seq 1 "$steps"); do
    xdotool mousemove $(((i * 37) % width)) $(((i * 23) % height))
    sleep 0.03
  done
}
capture_tall_area() {
  xdotool key ctrl+shift+4
  sleep 1
  xdotool mousemove 200 100 mousedown 1 mousemove 350 700 mousemove 500 1300 mouseup 1
  sleep 1
}
sweep_varal() {
  local y
  for y in $(seq 40 5 $((height - 20))); do
    xdotool mousemove $((width - 30)) "$y"
    sleep 0.03
  done
  xdotool mousemove $((width / 2)) $((height / 2))
}

deadline=$(($(date +%s) + minutes * 60))
round=0
rounds=()
while [ "$(date +%s)" -lt "$deadline" ]; do
  round=$((round + 1))
  capture_tall_area
  copy
  sweep_varal
  copy
  xdotool key super+shift+v
  sleep 0.5
  xdotool type --delay 200 "soak"
  xdotool key Escape
  copy
  xdotool key ctrl+alt+a
  move_over_windows 150
  xdotool key ctrl+alt+a
  copy
  xdotool mousemove $((width / 3)) $((height / 3)) key ctrl+alt+z
  move_over_windows 100
  xdotool key ctrl+alt+z
  xdotool key ctrl+alt+p
  sleep 0.7
  xdotool click 1
  xdotool windowactivate --sync "$(xdotool search --class xterm | awk 'NR == 1')" key super+alt+Left
  sleep 0.3
  xdotool key super+alt+Right
  copy
  sleep 2
  now=$(reading)
  rounds+=("$now")
  row "round $round" "$now"
done
last_action=$(reading)

idle_end=()
for _ in $(seq 1 $((idle_seconds / 10))); do
  sleep 10
  now=$(reading)
  idle_end+=("$now")
  row "after" "$now"
done

echo
echo "idle before use: $(rates "$idle_from" "$idle_to"), ${idle_rss} MB"
echo "use: $round rounds, $copy_count copies: $(rates "$idle_to" "$last_action")"
echo "first / last round: $(cut -d' ' -f2 <<<"${rounds[0]}") MB / $(cut -d' ' -f2 <<<"${rounds[-1]}") MB resident," \
  "$(cut -d' ' -f5 <<<"${rounds[0]}") / $(cut -d' ' -f5 <<<"${rounds[-1]}") threads," \
  "$(cut -d' ' -f6 <<<"${rounds[0]}") / $(cut -d' ' -f6 <<<"${rounds[-1]}") descriptors"
echo "from 30 s after the last action: $(rates "${idle_end[2]}" "${idle_end[-1]}")"
echo "resident 60 s after the last action: $(cut -d' ' -f2 <<<"${idle_end[5]}") MB (idle before use: ${idle_rss} MB)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
kill -0 "$app_pid" 2>/dev/null || { echo "soak: the program ended during the run" >&2; sed 's/^/  app: /' "$work/app.log" >&2; exit 1; }
