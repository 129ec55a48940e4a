#!/usr/bin/env bash
# The sensitive-data check of a quick run of captures, watched from outside the real program: it
# keeps to one thread at a time, which runs at idle priority, the program is quiet again a few
# seconds after the last capture with no recognition thread left, and SIGTERM ends it at once, by
# its own orderly quit, while a check is under way.
# Where the processors it may use are never idle (a stress worker always runnable on each), the
# check, at idle priority on purpose, gets a few ticks a minute and cannot settle within any wait:
# the settling is then not waited for, and the output says so; the rest is checked all the same.
# Usage: sensitive_check_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY, a window manager and a session bus)
set -euo pipefail
program="$1"
quit_seconds=2
app_pid=""
tray_pid=""
text_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$text_pid" ] && kill "$text_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$HOME"
only_tools_enabled vistrel
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.vistrel.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>hasCompletedOnboarding</key><true/><key>playSound</key><false/>
<key>detectSensitive</key><true/><key>varalLifetime</key><integer>0</integer></dict></plist>
PLIST

# A window full of text with e-mail addresses and telephone numbers: every capture has much to read.
for i in $(seq 1 36); do
  echo "Cliente $i: cliente$i@exemplo.com.br  telefone (11) 9$((1000 + i))-$((5000 + i))  pedido $((70000 + i * 37))"
done >"$work/text"
xmessage -geometry +0+0 -file "$work/text" >/dev/null 2>&1 &
text_pid=$!
wait_for xdotool search --onlyvisible --class Xmessage || fail "the window of text did not show"

# The captures hang as cards at the right edge; the pointer rests away from them, so that only the
# checks can keep the program busy (a suite before may have left it anywhere).
timeout 5 xdotool mousemove 700 850
start_in_tray "$program"
# The varal keeps each capture in a folder of its own.
find_varal() { find "$XDG_DATA_HOME" "$HOME" -type d -name Varal -path "*Vistrel*" 2>/dev/null | head -1; }
wait_for sh -c "find '$XDG_DATA_HOME' '$HOME' -type d -name Varal -path '*Vistrel*' 2>/dev/null | grep -q ." ||
  fail "the varal's folder was not made"
varal=$(find_varal)

# What the kernel says of the program: its threads, those of them running now, its CPU time.
thread_count() { ls "/proc/$app_pid/task" | wc -l; }
running_threads() {
  local count=0 task state
  for task in /proc/"$app_pid"/task/*; do
    # The state follows the name in parentheses, which may hold spaces.
    state=$(sed 's/.*) //' "$task/stat" 2>/dev/null | cut -d' ' -f1) || continue
    [ "$state" = R ] && count=$((count + 1))
  done
  echo "$count"
}
# "orbel-text R 153": every thread's name, state and CPU ticks.
threads_at_work() {
  local task
  for task in /proc/"$app_pid"/task/*; do
    echo "$(cat "$task/comm" 2>/dev/null) $(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $1, $12 + $13}')"
  done | tr '\n' ';'
}
cpu_ticks() { sed 's/.*) //' "/proc/$app_pid/stat" | awk '{print $12 + $13}'; }
# Quiet: no thread runs and the CPU time grows by at most 2 ticks (20 ms) over two looks 0.5 s
# apart, twice in a row.
quiet_once() {
  local before after
  before=$(cpu_ticks)
  [ "$(running_threads)" -eq 0 ] || return 1
  sleep 0.5
  after=$(cpu_ticks)
  [ "$(running_threads)" -eq 0 ] && [ $((after - before)) -le 2 ]
}
is_quiet() { quiet_once && quiet_once; }
# Waits for the program to be quiet, up to `seconds`.
wait_quiet() {
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    is_quiet && return 0
  done
  return 1
}
capture_screen() {
  ls "$varal" | sort >"$work/before"
  timeout 5 xdotool key ctrl+shift+3
  wait_for bash -c "ls '$varal' | sort | comm -13 '$work/before' - | grep -q ." || fail "Ctrl+Shift+3 made no capture"
}

wait_quiet 30 || fail "the program did not settle after its start"
threads_at_rest=$(thread_count)

# Eight captures in a row.
for round in $(seq 1 8); do
  capture_screen
done

# Until the program is quiet, the CPU time it takes each second, in ticks (100 a core): the check
# keeps to one thread (a team of Tesseract's threads would take three cores or more). What is left
# to read is the check under way and the newest capture's: two checks of this screen, some 2.5 s
# of CPU time each, where all eight would take some 20 s. A busy machine makes that take longer,
# not cost more.
# The check is starved when its thread still waits for a processor after a whole minute in which the
# program had less than a tick a second: a check that keeps working where processors are free is
# then told apart from one that gets none. The minutes are counted one after another, as the first
# after the captures still holds work of theirs at the program's own priority.
check_policy=""
reading() {
  local task stat
  for task in /proc/"$app_pid"/task/*; do
    [ "$(cat "$task/comm" 2>/dev/null)" = orbel-check ] || continue
    # State and scheduling policy, read at once (fields 3 and 41 of stat).
    stat=$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $1, $39}') || continue
    if [ "${stat%% *}" = R ]; then
      check_policy=${stat##* }
      return 0
    fi
  done
  return 1
}
most_ticks=0
after_captures=$(cpu_ticks)
minute_from=$SECONDS
minute_ticks=$after_captures
deadline=$((SECONDS + 240))
starved=""
until is_quiet; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the program still works 240 s after the last capture: $(threads_at_work)"
  if [ $((SECONDS - minute_from)) -ge 60 ]; then
    ticks=$(cpu_ticks)
    if [ $((ticks - minute_ticks)) -lt $((SECONDS - minute_from)) ] && reading; then
      starved="$((ticks - minute_ticks)) ticks of CPU in $((SECONDS - minute_from)) s: $(threads_at_work)"
      break
    fi
    minute_from=$SECONDS
    minute_ticks=$ticks
  fi
  ticks=$(cpu_ticks)
  started=$(date +%s%N)
  sleep 1
  ticks=$(($(cpu_ticks) - ticks))
  ticks=$((ticks * 1000000000 / ($(date +%s%N) - started)))
  [ "$ticks" -gt "$most_ticks" ] && most_ticks=$ticks
done
spent=$(($(cpu_ticks) - after_captures))
echo "threads at rest: $threads_at_rest, after the checks: $(thread_count); CPU ticks after the last capture: \
$spent, most in a second: $most_ticks" >&9
[ "$most_ticks" -le 150 ] || fail "the checks took $most_ticks ticks of CPU time in a second (1.5 cores at most)"
[ "$spent" -le 900 ] || fail "the program spent $spent ticks of CPU time after the last capture (9 s at most)"
if [ -n "$starved" ]; then
  # Only idle priority lets busy processors starve the check: at any other it would get its share.
  [ "$check_policy" = 5 ] || fail "a check with scheduling policy $check_policy, not SCHED_IDLE (5), got only $starved"
  echo "NOT CHECKED: the checks settling and their threads ending; no processor was ever idle for the check: $starved"
else
  # Threads end once they have nothing to do: the quiet program keeps no recognition thread.
  threads_named() { cat /proc/"$app_pid"/task/*/comm 2>/dev/null | grep -c "^$1\$" || true; }
  [ "$(threads_named orbel-check)" -eq 0 ] && [ "$(threads_named orbel-text)" -eq 0 ] ||
    fail "recognition threads outlived the checks: $(threads_at_work)"
fi

# SIGTERM while a check is under way (the check's thread runs) ends the program at once. That
# thread yields the processor to any other work: its policy is SCHED_IDLE.
check_policy=""
capture_screen
capture_screen
deadline=$((SECONDS + 20))
until reading; do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its check ran"
  if [ "$SECONDS" -ge "$deadline" ]; then
    # Where each thread waits, when a debugger is at hand: a check that never starts has been seen
    # on a quiet machine, twice, with no clue to its cause.
    if command -v gdb >/dev/null; then
      timeout 60 gdb -p "$app_pid" -batch -ex "thread apply all bt 25" 2>/dev/null | grep -E "^Thread|^#" >&2 || true
    fi
    fail "no check ran after the captures: $(threads_at_work)"
  fi
  sleep 0.02
done
[ "$check_policy" = 5 ] || fail "the check ran with scheduling policy $check_policy, not SCHED_IDLE (5)"
# Sends SIGTERM and checks that the program's own quit is done within $quit_seconds: its main
# thread has finished, the last thing it does being to stop catching SIGTERM (or the program has
# ended). The process's exit that follows is waited for, however long it takes (a sanitizer's leak
# check runs there): status 0, and not the watchdog's (which ends a program whose main thread did
# not quit in time with the same status, and says so).
# The clock is the shell's own, read after the signal and before each look, as a process started
# for it can take longer than the limit to run on a loaded machine: a look that still sees the quit
# under way proves it was under way when the clock was read.
quits_at_once() {
  local signalled now status=0
  kill -TERM "$app_pid"
  signalled=${EPOCHREALTIME/./}
  while now=${EPOCHREALTIME/./} && sigterm_in SigCgt "$app_pid"; do
    [ $((now - signalled)) -le $((quit_seconds * 1000000)) ] ||
      fail "the program's own quit did not end within $quit_seconds s of SIGTERM while $1"
    sleep 0.05
  done
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "SIGTERM ended the program with status $status while $1"
  ! grep -q "não atendeu ao pedido de saída" "$work/app.log" || fail "the watchdog, not the program's own quit, ended it while $1"
}
quits_at_once "a check ran"

# The same while a text capture is read with every engine at once: Ctrl+Shift+2, then an area over
# the window of text.
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for sh -c "xwininfo -tree -root | grep -qi 'tavrin'" || fail "the program did not start again"
# Read with the shell's own reads: a reading of this window lasts a fraction of a second, less than
# starting a process for every thread takes on a loaded machine.
text_reading() {
  local task name stat
  for task in /proc/"$app_pid"/task/*; do
    { read -r name <"$task/comm" && [ "$name" = orbel-text ] && read -r stat <"$task/stat"; } 2>/dev/null || continue
    stat=${stat##*) }
    [ "${stat%% *}" = R ] && return 0
  done
  return 1
}
deadline=$((SECONDS + 60))
until text_reading; do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before the text capture was read"
  [ "$SECONDS" -lt "$deadline" ] || fail "no text capture was read"
  timeout 5 xdotool key ctrl+shift+2
  sleep 1
  timeout 5 xdotool mousemove 2 2 mousedown 1 mousemove 300 200 mousemove 600 420 mouseup 1
  for _ in $(seq 1 100); do
    text_reading && break
    sleep 0.02
  done
done
quits_at_once "a text capture was read"
echo "sensitive check X11 test passed"
