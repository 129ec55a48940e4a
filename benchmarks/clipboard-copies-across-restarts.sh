#!/usr/bin/env bash
# How many copies the clipboard history loses across restarts: another program (xclip) copies a
# text every 0.2 s; the real program is killed with SIGKILL and started again, ROUNDS times (20
# unless set). Each round counts the copies made after the restart that are missing from the
# history from the first one it recorded on (the moment recording began), and how long after
# exec that first one was made. Prints one line a round and a total; exits 0 whatever it counts.
# Every tool is on, as the program starts by default, unless TOOLS names those to keep on
# (e.g. TOOLS=ambrix for the clipboard tool alone).
# Usage: scripts/with-x11 dbus-run-session -- benchmarks/clipboard-copies-across-restarts.sh <path to tavrin-orbel>
set -euo pipefail
program="$1"
rounds="${ROUNDS:-20}"
app_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  stop_copying
}
source "$(dirname "$0")/../tests/support/x11-steps.sh"
source "$(dirname "$0")/../tests/clipboard-history/copying-steps.sh"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
[ -z "${TOOLS:-}" ] || only_tools_enabled $TOOLS
recorded() {
  find "$XDG_DATA_HOME" -name history.json -path '*Ambrix*' -exec grep -o 'copia-[0-9]*' {} + 2>/dev/null |
    sed 's/.*copia-0*//; s/^$/0/' | sort -n -u || true
}
start_program() {
  "$program" >>"$work/app.log" 2>&1 &
  app_pid=$!
}

echo "tools on: ${TOOLS:-all}; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start_program
total_lost=0
for round in $(seq 1 "$rounds"); do
  base=$((round * 1000))
  copy_texts "$base" 40 &
  copier=$!
  # Killed about 1 s into the copies, started again 0.2 s later, while the copies go on.
  wait_for grep -q "^$((base + 5)) " "$work/copies" || fail "the copies did not go on"
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  sleep 0.2
  exec_ms=$(now_ms)
  start_program
  wait "$copier"
  last=$((base + 39))
  wait_for sh -c "find '$XDG_DATA_HOME' -name history.json -path '*Ambrix*' -exec grep -q 'copia-0*$last' {} +" ||
    fail "round $round: the last copy was never recorded"
  have=" $(recorded | tr '\n' ' ') "
  first="" lost=()
  while read -r n at _; do
    [ "$n" -ge "$base" ] && [ "$n" -le "$last" ] && [ "$at" -ge "$exec_ms" ] || continue
    if [ -z "$first" ]; then
      [[ "$have" == *" $n "* ]] && first=$n first_ms=$at
    elif [[ "$have" != *" $n "* ]]; then
      lost+=("$n (+$((at - exec_ms)) ms)")
    fi
  done <"$work/copies"
  [ -n "$first" ] || fail "round $round: no copy after the restart was recorded"
  total_lost=$((total_lost + ${#lost[@]}))
  echo "round $round: recording began with a copy made $((first_ms - exec_ms)) ms after exec; lost after it: ${#lost[@]} ${lost[*]:-}"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "copies lost after recording began: $total_lost in $rounds rounds"
