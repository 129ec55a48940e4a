#!/usr/bin/env bash
# Keep-awake for real: logind and UPower mocked on a private system bus, the screen saver on the
# session bus, the program in a tray. Mains power starts the automatic inhibitor; unplugging
# ends it; a period chosen from the status menu holds the hand inhibitor and shows its time left
# on the tool's own icon; letting the computer sleep releases it; quitting releases everything.
# Usage: awake_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY, a window manager and a session bus)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
bus_pid=""
mock_pids=()
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  for pid in "${mock_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"
python=/usr/bin/python3

# The assertion names follow the user's language; a C locale names none, and the program's own
# (Portuguese) is used, as in every other text.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/share"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME" "$XDG_DATA_DIRS"

# A private bus stands in for the system bus.
dbus-daemon --session --nofork --print-address=3 --print-pid=4 3>"$work/system-bus" 4>"$work/system-bus.pid" &
bus_pid=$!
wait_for test -s "$work/system-bus" || fail "the private system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS="$(head -1 "$work/system-bus")"

$python -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
mock_pids+=($!)
$python -m dbusmock --system --template upower >"$work/upower.log" 2>&1 &
mock_pids+=($!)
$python -m dbusmock --session org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
  org.freedesktop.ScreenSaver >"$work/screensaver.log" 2>&1 &
mock_pids+=($!)
wait_for dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
  org.freedesktop.login1.Manager.ListInhibitors || fail "the logind mock did not come up"
wait_for dbus-send --system --print-reply --dest=org.freedesktop.UPower /org/freedesktop/UPower \
  org.freedesktop.DBus.Properties.Get string:org.freedesktop.UPower string:OnBattery || fail "the UPower mock did not come up"
screensaver() {
  timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver "$@"
}
wait_until screensaver org.freedesktop.DBus.Introspectable.Introspect || fail "the screen-saver mock did not come up"
screensaver org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.ScreenSaver string:Inhibit \
  string:ss string:u "string:ret = 7" >/dev/null
screensaver org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.ScreenSaver string:UnInhibit \
  string:u string: string: >/dev/null

# The inhibitors logind holds for us, one per line (its "who", which its "why" repeats); a closed
# descriptor drops its line.
inhibitors() {
  timeout 5 dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
    org.freedesktop.login1.Manager.ListInhibitors | grep -o 'string "Tavrin Orbel[^"]*"' | sed 's/string //' | uniq || true
}
holds() { [ "$(inhibitors)" = "$1" ]; }
screensaver_calls() {
  screensaver org.freedesktop.DBus.Mock.GetMethodCalls "string:$1" | grep -c "Tavrin Orbel\|uint32 7" || true
}

# Only keep-awake runs, with the automatic keep-awake on mains power.
plist_header='<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">'
only_tools_enabled awake
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.awake.plist" <<PLIST
$plist_header
<plist version="1.0"><dict><key>autoOnPower</key><true/></dict></plist>
PLIST

start_in_tray "$program"

# On mains power the automatic inhibitor is held, and the screen saver asked to stay away.
wait_until holds '"Tavrin Orbel · Acordado (automático)"' || fail "no automatic inhibitor on mains: $(inhibitors)"
[ "$(screensaver_calls Inhibit)" -ge 1 ] || fail "the screen saver was not inhibited"

# Unplugging ends the automatic keep-awake: logind sees the descriptor closed.
timeout 5 dbus-send --system --print-reply --dest=org.freedesktop.UPower /org/freedesktop/UPower \
  org.freedesktop.DBus.Properties.Set string:org.freedesktop.UPower string:OnBattery variant:boolean:true >/dev/null
wait_until holds "" || fail "the inhibitor outlived mains power: $(inhibitors)"

# Either status icon's menu starts with the tool's entries: "Manter acordado por…", "5 minutos".
open_menu() {
  before=$(xdotool search --onlyvisible --pid "$app_pid" | wc -l)
  # The two icons dock one after the other and trayer lays them out again as each arrives, so a
  # click that lands while they move is tried again.
  local tries opened=""
  for tries in 1 2 3 4 5; do
    timeout 5 xdotool mousemove 1428 12 click 3
    for _ in $(seq 1 20); do
      if [ "$(xdotool search --onlyvisible --pid "$app_pid" | wc -l)" -gt "$before" ]; then opened=1; break; fi
      sleep 0.1
    done
    [ -n "$opened" ] && break
  done
  [ -n "$opened" ] || fail "no menu opened"
  wait_for_keyboard_taken || fail "the menu did not take the keyboard"
}
open_menu
timeout 5 xdotool key Down Down Right
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $((before + 1)) ]" || fail "no submenu opened"
timeout 5 xdotool key Return
wait_until holds '"Tavrin Orbel · Acordado"' || fail "the period holds no inhibitor: $(inhibitors)"
# The tool's own icon shows the time left.
wait_for xdotool search --name "^5 min$" || fail "the own status icon does not show the time left"
# As large as the 22 px square allows: the figure's ink, read from the screen, is most of its height.
icon_window=$(xdotool search --name "^5 min$" | head -1)
wait_for sh -c "import -window $icon_window '$work/time-left.png' && \
  [ \$(convert '$work/time-left.png' -fuzz 25% -trim -format '%h' info:) -ge 12 ]" ||
  fail "the time left is drawn $(convert "$work/time-left.png" -fuzz 25% -trim -format '%h' info: 2>&1) px tall in the icon"

# "Deixar o computador dormir" is the first entry while awake by hand.
open_menu
timeout 5 xdotool key Down Return
wait_until holds "" || fail "letting the computer sleep kept the inhibitor: $(inhibitors)"

# Plugged in again, then quit from the menu: every inhibitor goes, and the screen saver is told.
timeout 5 dbus-send --system --print-reply --dest=org.freedesktop.UPower /org/freedesktop/UPower \
  org.freedesktop.DBus.Properties.Set string:org.freedesktop.UPower string:OnBattery variant:boolean:false >/dev/null
wait_until holds '"Tavrin Orbel · Acordado (automático)"' || fail "plugging in again did not hold: $(inhibitors)"
uninhibits=$(screensaver_calls UnInhibit)
open_menu
timeout 5 xdotool key Up Return
wait_for sh -c "! kill -0 $app_pid" || fail "the program did not quit from its menu"
app_pid=""
holds "" || fail "an inhibitor outlived the program: $(inhibitors)"
[ "$(screensaver_calls UnInhibit)" -gt "$uninhibits" ] || fail "stopping did not give the screen saver back"
echo "keep-awake X11 test passed"
