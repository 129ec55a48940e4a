#!/usr/bin/env bash
# Another program (xclip) copies a text every 0.2 s from the moment the real program is started:
# from the first copy the history holds, none is missing. Then three times the program is killed
# with SIGKILL while the copies go on and started again: every copy made at least 0.5 s before
# the kill is on disk, and from the first copy recorded after the restart none is missing.
# Usage: clipboard_startup_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY and a session bus)
set -euo pipefail
program="$1"
app_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  stop_copying
}
source "$(dirname "$0")/../support/x11-steps.sh"
source "$(dirname "$0")/copying-steps.sh"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
only_tools_enabled ambrix
history_file() { find "$XDG_DATA_HOME" -name history.json -path '*Ambrix*' 2>/dev/null | head -1; }
recorded() {
  local file
  file=$(history_file)
  [ -n "$file" ] && grep -o 'copia-[0-9]*' "$file" | sed 's/copia-0*//; s/^$/0/' | sort -n -u || true
}
# Copies from $1 to $2 (inclusive) that are not recorded, from the first recorded one among them.
missing_after_first() {
  local have
  have=$(recorded | tr '\n' ' ')
  local first="" n
  for n in $(seq "$1" "$2"); do
    if [[ " $have " == *" $n "* ]]; then first=$n; break; fi
  done
  [ -n "$first" ] || { echo "none recorded"; return; }
  for n in $(seq "$first" "$2"); do
    [[ " $have " == *" $n "* ]] || printf '%s ' "$n"
  done
  echo
  echo "first=$first" >>"$work/firsts"
}
last_recorded() { recorded | tail -1; }
start_program() {
  "$program" >>"$work/app.log" 2>&1 &
  app_pid=$!
}

# The first launch: copies from exec on.
exec_ms=$(now_ms)
start_program
copy_texts 0 40
wait_for sh -c "[ \"\$(find '$XDG_DATA_HOME' -name history.json -path '*Ambrix*' -exec grep -c copia-039 {} +)\" = 1 ]" ||
  fail "the last copy was never recorded (recorded: $(recorded | tr '\n' ' '))"
lost=$(missing_after_first 0 39)
[ -z "${lost// /}" ] || fail "copies lost after the program was up: $lost"
first=$(tail -1 "$work/firsts" | cut -d= -f2)
first_ms=$(awk -v n="$first" '$1 == n {print $2}' "$work/copies")
echo "first launch: copies every 0.2 s from exec, the first recorded one made $((first_ms - exec_ms)) ms after exec; $((40 - first)) of 40 recorded, none lost after it"

for round in 1 2 3; do
  base=$((round * 100))
  copy_texts "$base" 40 &
  copier=$!
  # Killed about 3 s into the copies, started again 1 s later.
  wait_for sh -c "[ \$(wc -l <'$work/copies') -ge $((40 * round + 15)) ]" || fail "the copies did not go on"
  kill_ms=$(now_ms)
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  # On a busy machine the copies go on between the clock read above and the kill taking effect,
  # and the old program may still record some: only copies begun once it is gone are its
  # successor's.
  gone_ms=$(now_ms)
  app_pid=""
  have=$(recorded | tr '\n' ' ')
  while read -r n at _; do
    if [ "$n" -ge "$base" ] && [ "$at" -le $((kill_ms - 500)) ] && [[ " $have " != *" $n "* ]]; then
      fail "round $round: copia-$n, made $((kill_ms - at)) ms before SIGKILL, is not on disk"
    fi
  done <"$work/copies"
  sleep 1
  start_program
  wait "$copier"
  last=$((base + 39))
  wait_for sh -c "grep -q 'copia-$last' \"\$(find '$XDG_DATA_HOME' -name history.json -path '*Ambrix*' | head -1)\"" ||
    fail "round $round: the last copy was never recorded"
  killed_at=$(awk -v k="$gone_ms" -v b="$base" '$1 >= b && $4 <= k {n = $1} END {print n}' "$work/copies")
  lost=$(missing_after_first $((killed_at + 1)) "$last")
  [ -z "${lost// /}" ] || fail "round $round: copies lost after the restart: $lost"
done
echo "clipboard start-up X11 test passed"
