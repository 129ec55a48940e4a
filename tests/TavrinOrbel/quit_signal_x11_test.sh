#!/usr/bin/env bash
# SIGTERM (what a logout sends), SIGINT and SIGHUP end the running program as its quit command
# does: a setting changed just before is on disk and the exit status is 0. So does a SIGTERM
# while it is still starting, and one while its main thread is stuck.
# Usage: quit_signal_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY and a session bus)
set -euo pipefail
program="$1"
app_pid=""
mute_pid=""
mute_socket=""
stop_processes() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$mute_pid" ] && kill "$mute_pid" 2>/dev/null || true
  [ -n "$mute_socket" ] && rm -f "$mute_socket"
}
source "$(dirname "$0")/../support/x11-steps.sh"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/share"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS/applications"
# A browser that only writes down the links it is given.
cat >"$work/fake-browser" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$work/links"
SCRIPT
chmod +x "$work/fake-browser"
cat >"$XDG_DATA_DIRS/applications/fake-browser.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Navegador de teste
Exec=$work/fake-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
ENTRY

# The router sends every link to that browser, and keeps it among its recent links.
mkdir -p "$XDG_CONFIG_HOME/tavrin-orbel"
target_id="11111111-1111-1111-1111-111111111111"
state=$(printf '{"targets":[{"id":"%s","appPath":"%s","label":"Navegador de teste"}],"rules":[],"behavior":"always","alwaysTargetID":"%s","optionAlwaysAsks":false,"recent":[]}' \
  "$target_id" "$XDG_DATA_DIRS/applications/fake-browser.desktop" "$target_id")
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.browser.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>state</key><data>$(printf '%s' "$state" | base64 -w0)</data></dict></plist>
PLIST
# The link router's state (its recent links among it) is JSON kept as data in its domain.
router_state_holds() {
  local domain="$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.browser.plist"
  [ -f "$domain" ] || return 1
  awk '/<key>state<\/key>/ {found=1; next} found && /<data>/ {inside=1} inside {print} inside && /<\/data>/ {exit}' \
    "$domain" | sed 's/<[^>]*>//g' | tr -d ' \t\n' | base64 -d 2>/dev/null | grep -qF "$1"
}

for signal in TERM INT HUP; do
  link="https://example.org/sinal-$signal"
  "$program" >>"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:br.com.tavrin.orbel | grep -q 'boolean true'" ||
    fail "the program did not claim its instance before SIG$signal"
  # The setting: a second start hands a link over, and the router keeps it among its recent links.
  timeout 20 "$program" "$link" >>"$work/app.log" 2>&1 || fail "the second start failed before SIG$signal"
  wait_for grep -qF "$link" "$work/links" || fail "the link did not reach the browser before SIG$signal"
  kill -s "$signal" "$app_pid"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "SIG$signal ended the program with status $status"
  router_state_holds "$link" || fail "the router's state on disk lacks the link routed before SIG$signal"
  # The instance's name is free again before the next start.
  wait_for sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:br.com.tavrin.orbel | grep -q 'boolean false'" ||
    fail "the instance's name outlived the program"
done

# A stop while the program is still starting ends it cleanly too: the signal is sent as soon as
# the program catches it (its caught-signal mask in /proc shows SIGTERM), before it is set up.
# Looks closely until SIGTERM is in that mask; fails once the process has ended.
wait_for_sigterm_in() {
  for _ in $(seq 1 2000); do
    sigterm_in "$1" "$2" && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.002
  done
  return 1
}
"$program" >>"$work/app.log" 2>&1 &
app_pid=$!
wait_for_sigterm_in SigCgt "$app_pid" || fail "the program never caught SIGTERM"
kill -s TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "SIGTERM during start-up ended the program with status $status"
wait_for sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.NameHasOwner string:br.com.tavrin.orbel | grep -q 'boolean false'" ||
  fail "the instance's name outlived a stop during start-up"

# A stop at the very start, through the command the desktop runs, before the program has loaded
# its libraries: the command holds it (SIGTERM blocked) from its first step, and the program
# takes it once its handler is in place, ending cleanly. First a stop already waiting, blocked,
# when the command starts; then stops sent as soon as the command holds them.
/usr/bin/python3 -c 'import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
os.kill(os.getpid(), signal.SIGTERM)
os.execv(sys.argv[1], sys.argv[1:])' "$program" >>"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 1 300); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "a stop waiting at the start never reached the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "a stop waiting at the start ended the program with status $status"
for attempt in 1 2 3 4 5; do
  "$program" >>"$work/app.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 1 2000); do
    sigterm_in SigBlk "$app_pid" || sigterm_in SigCgt "$app_pid" && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.002
  done
  kill -s TERM "$app_pid"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "SIGTERM at the very start ended the program with status $status (attempt $attempt)"
  wait_for sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:br.com.tavrin.orbel | grep -q 'boolean false'" ||
    fail "the instance's name outlived a stop at the very start"
done

# A stop while the main thread is stuck still ends the program within seconds, with status 0 and
# the files written before intact. Here it is stuck in its very first step: connecting to an X
# server that accepts the connection and never answers.
keep="$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.browser.plist"
before=$(sha256sum "$keep")
# The silent server takes the first free display number from 1000 on itself, binding being the
# only test no other run can slip between, and names it once it listens.
/usr/bin/python3 - "$work/mute-ready" <<'PYTHON' &
import os, socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
display = 1000
while True:
    if not os.path.exists("/tmp/.X%d-lock" % display):
        try:
            server.bind("/tmp/.X11-unix/X%d" % display)
            break
        except OSError:
            pass
    display += 1
server.listen(8)
with open(sys.argv[1] + ".part", "w") as ready:
    ready.write(str(display))
os.rename(sys.argv[1] + ".part", sys.argv[1])
held = []
while True:
    held.append(server.accept()[0])
PYTHON
mute_pid=$!
wait_for test -f "$work/mute-ready" || fail "the silent X server did not start"
mute_display=$(cat "$work/mute-ready")
mute_socket="/tmp/.X11-unix/X$mute_display"
DISPLAY=":$mute_display" "$program" >>"$work/app.log" 2>&1 &
app_pid=$!
wait_for_sigterm_in SigCgt "$app_pid" || fail "the program never caught SIGTERM before connecting to the X server"
kill -s TERM "$app_pid"
# Far beyond the watchdog's 4 s: only a program that ignores the stop reaches it.
for _ in $(seq 1 300); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "a stop with the main thread stuck did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=""
kill "$mute_pid" 2>/dev/null || true
mute_pid=""
rm -f "$mute_socket"
mute_socket="" # the number is free again, and may be another run's by the time this script exits
[ "$status" -eq 0 ] || fail "a stop with the main thread stuck ended the program with status $status"
grep -q "não atendeu ao pedido de saída" "$work/app.log" || fail "the watchdog did not say why it ended the program"
[ "$(sha256sum "$keep")" = "$before" ] || fail "a file written before the stop changed"
echo "quit signal X11 test passed"
