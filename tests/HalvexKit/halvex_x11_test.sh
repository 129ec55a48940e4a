#!/usr/bin/env bash
# Drives the real program's disk tool on an X server with a tray host, with a tmpfs that udisks2
# (python3-dbusmock on a private system bus) calls a removable stick: the tool's own tray icon
# beside ours, and its popover opened and closed by clicks and Escape.
# Usage: halvex_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY, a window manager, a session
# bus, and the right to mount a tmpfs; exits 77, skipped, without that right)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
bus_pid=""
mock_pid=""
stick=""
stop_processes() {
  for pid in "$app_pid" "$mock_pid" "$tray_pid" "$bus_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  [ -n "$stick" ] && umount -l "$stick" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

stick="$work/stick"
mkdir -p "$stick"
if ! mount -t tmpfs -o size=8m halvex-x11-test "$stick" 2>/dev/null; then
  stick=""
  echo "SKIP: this machine does not let the test mount a tmpfs"
  exit 77
fi

# The private system bus and the fake udisks2 on it.
dbus-daemon --session --nofork --print-address=3 3>"$work/system-bus" >/dev/null 2>&1 &
bus_pid=$!
wait_for test -s "$work/system-bus" || fail "the private system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS="$(head -1 "$work/system-bus")"
/usr/bin/python3 -m dbusmock --template "$(dirname "$0")/udisks2_template.py" \
  -p "{\"mount_point\": \"$stick\"}" >"$work/udisks.log" 2>&1 &
mock_pid=$!
wait_for dbus-send --bus="$DBUS_SYSTEM_BUS_ADDRESS" --print-reply --dest=org.freedesktop.UDisks2 \
  /org/freedesktop/UDisks2 org.freedesktop.DBus.ObjectManager.GetManagedObjects || fail "the fake udisks2 did not start"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME/tavrin-orbel"
# Only the disk tool runs, and the first launch's settings window stays closed.
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>hasLaunched</key><true/>
$(for id in vistrel ambrix spaces awake newfile colorpicker browser windows presentation; do
    echo "<key>enabled.$id</key><false/>"; done)
</dict></plist>
PLIST

trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_for xdotool search --class trayer || fail "the tray host did not start"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for sh -c "[ \$(xwininfo -tree -root | grep -c '\"Tavrin Orbel\": (\"tavrin-orbel\" \"Tavrin Orbel\")  22x22') -eq 2 ]" ||
  fail "the disk tool's icon did not join ours in the tray"

visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
before=$(visible_windows)
# The tray fills from the right: ours at the corner, the disk tool's left of it.
timeout 5 xdotool mousemove 1406 12 click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "a click on the disk icon did not open its popover"
timeout 5 xdotool mousemove 1406 12 click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "a second click did not close the popover"

# Escape closes it too.
timeout 5 xdotool mousemove 1406 12 click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "the popover did not open again"
wait_for_keyboard_taken || fail "the popover did not take the keyboard"
timeout 5 xdotool key Escape
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "Escape did not close the popover"
