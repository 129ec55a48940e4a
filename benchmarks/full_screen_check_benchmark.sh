#!/usr/bin/env bash
# What the sensitive-data check of one full-screen capture costs the real program: an xterm of 120
# lines of text over the whole screen, Ctrl+Shift+3, then the program's CPU time over the 60 s
# after the capture (longer while the check is still reading), less what it spends idle in as
# long (read over the 20 s before).
# Run: dbus-run-session env ORBEL_XVFB_SCREEN=2560x1440x24 QT_QPA_PLATFORM=xcb scripts/with-x11 benchmarks/full_screen_check_benchmark.sh build
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
app="$build/TavrinOrbel/tavrin-orbel-app"
[ -n "${DISPLAY:-}" ] || { echo "full-screen check: needs an X server (scripts/with-x11)" >&2; exit 1; }
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "full-screen check: needs a session bus" >&2; exit 1; }

source "$root/benchmarks/support/scratch-home.sh"
off=""
for tool in ambrix spaces awake halvex newfile colorpicker browser windows presentation; do
  off="$off<key>enabled.$tool</key><false/>"
done
plist br.com.tavrin.orbel "<key>hasLaunched</key><true/>$off"
plist br.com.tavrin.orbel.vistrel "<key>hasCompletedOnboarding</key><true/><key>playSound</key><false/>\
<key>detectSensitive</key><true/><key>varalLifetime</key><integer>0</integer>"

# A log of a busy service, with the addresses, cards and keys the check looks for among it.
for i in $(seq 1 120); do
  printf '%s INFO  pedido %d de cliente%d@exemplo.com.br cartao 4111 1111 1111 1111 tel (11) 9%04d-%04d ' \
    "10:$((i % 60)):0$((i % 10))" $((70000 + i * 37)) "$i" $((1000 + i)) $((5000 + i))
  printf 'token ghp_R7fK2mQx9TzB4vWcN8hJ3sYdE6pLuGa5k%04d ip 10.0.%d.%d ok\n' "$i" $((i % 250)) $((i * 7 % 250))
done >"$work/log"
xterm -fa "DejaVu Sans Mono" -fs 8 -geometry 300x120+0+0 -e sh -c "cat '$work/log'; exec sleep 100000" &
pids+=($!)
for _ in $(seq 1 100); do xdotool search --onlyvisible --class xterm >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --class xterm >/dev/null || { echo "the xterm did not show" >&2; exit 1; }
xdotool mousemove 1200 700

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
varal=""
for _ in $(seq 1 300); do
  varal=$(find "$XDG_DATA_HOME" "$HOME" -type d -name Varal -path "*Vistrel*" 2>/dev/null | head -1)
  [ -n "$varal" ] && break
  sleep 0.1
done
[ -n "$varal" ] || { echo "the program did not start" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
cpu_ms() { awk -v t="$ticks_per_second" '{print ($14 + $15) * 1000 / t}' "/proc/$app_pid/stat"; }
sleep 10 # the start's own work settles
idle_before=$(cpu_ms)
sleep 20
idle=$(awk -v a="$idle_before" -v b="$(cpu_ms)" 'BEGIN {print (b - a) * 3}')

before=$(cpu_ms)
xdotool key ctrl+shift+3
for _ in $(seq 1 100); do [ -n "$(ls "$varal")" ] && break; sleep 0.1; done
[ -n "$(ls "$varal")" ] || { echo "Ctrl+Shift+3 made no capture" >&2; exit 1; }
# Whether the check's thread is running or waiting for a processor.
check_busy() {
  local task
  for task in /proc/"$app_pid"/task/*; do
    [ "$(cat "$task/comm" 2>/dev/null)" = orbel-check ] || continue
    awk '{sub(/^.*\) /, ""); exit !($1 == "R")}' "$task/stat" 2>/dev/null && return 0
  done
  return 1
}
# The check runs at idle priority, so on a busy machine it may still be reading after 60 s: the
# window then stretches, 5 s at a time, while its thread was seen wanting a processor.
sleep 60
seconds=60
while [ "$seconds" -lt 900 ]; do
  busy=0
  for _ in $(seq 1 10); do
    check_busy && busy=1
    sleep 0.5
  done
  seconds=$((seconds + 5))
  [ "$busy" = 1 ] || break
done
after=$(cpu_ms)
read -r load _ </proc/loadavg
awk -v a="$before" -v b="$after" -v i="$idle" -v s="$seconds" -v l="$load" \
  'BEGIN {i = i * s / 60; printf "CPU over the %d s after the capture: %.2f s, idle in as long: %.2f s, check: %.2f s (load average %s)\n", s, (b - a) / 1000, i / 1000, (b - a - i) / 1000, l}'
