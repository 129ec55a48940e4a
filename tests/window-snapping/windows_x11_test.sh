#!/usr/bin/env bash
# Window snapping for real: openbox with a configuration of the test's own (its default one
# takes Ctrl+Alt+arrows for desktops), a 2880 × 900 screen cut into two RandR monitors, another
# program's window, and the program's shortcuts and modifier drag sent through XTest. Every frame
# is read back from outside, decorations included.
# Usage: windows_x11_test.sh <path to tavrin-orbel> <path to snap-test-window>
#   run inside its own scripts/with-x11 with ORBEL_XVFB_SCREEN=2880x900x24
#   (needs DISPLAY, openbox and a session bus)
set -euo pipefail
program="$1"
test_window="$2"
app_pid=""
window_pid=""
wm_pid=""
stop_processes() {
  xdotool keyup ctrl alt 2>/dev/null || true
  [ -n "$app_pid" ] && end_program "$app_pid"
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"

split_into_two_monitors

# openbox without any key binding, so the program's shortcuts are free.
cat >"$work/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
RC
replace_window_manager "$work/rc.xml"

only_tools_enabled windows

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
# The tools are started before the first launch opens the settings window.
close_first_settings_window

start_snap_test_window "$test_window"
timeout 5 xdotool windowactivate --sync "$window"
start="$(frame_of "$window")"

# Ctrl+Alt+Left: the left half of the left monitor's work area (all of it: no panels here).
xdotool key ctrl+alt+Left
wait_for_frame "$window" "0 0 720 900" || fail "Ctrl+Alt+Left left the window at $(frame_of "$window")"
# Again: two thirds, then back with the restore shortcut.
xdotool key ctrl+alt+Left
wait_for_frame "$window" "0 0 960 900" || fail "a second Ctrl+Alt+Left left the window at $(frame_of "$window")"
xdotool key ctrl+alt+BackSpace
wait_for_frame "$window" "$start" || fail "Ctrl+Alt+Backspace left the window at $(frame_of "$window"), not $start"

# Ctrl+Alt+Super+Right takes the left half to the other monitor, and back from the last one.
xdotool key ctrl+alt+Left
wait_for_frame "$window" "0 0 720 900" || fail "Ctrl+Alt+Left left the window at $(frame_of "$window")"
xdotool key ctrl+alt+super+Right
wait_for_frame "$window" "1440 0 720 900" || fail "Ctrl+Alt+Super+Right left the window at $(frame_of "$window")"
xdotool key ctrl+alt+super+Right
wait_for_frame "$window" "0 0 720 900" || fail "a second Ctrl+Alt+Super+Right left the window at $(frame_of "$window")"
xdotool key ctrl+alt+BackSpace
wait_for_frame "$window" "$start" || fail "Ctrl+Alt+Backspace left the window at $(frame_of "$window"), not $start"

# Ctrl+Alt and a left drag from the middle of the window moves it by the pointer's way, and the
# window never sees the press.
read -r x y w h <<<"$start"
from_x=$((x + w / 2)); from_y=$((y + h / 2))
xdotool mousemove "$from_x" "$from_y"
xdotool keydown ctrl keydown alt
xdotool mousedown 1
xdotool mousemove $((from_x + 50)) $((from_y + 25))
xdotool mousemove $((from_x + 100)) $((from_y + 50))
xdotool mouseup 1
xdotool keyup alt keyup ctrl
wait_for_frame "$window" "$((x + 100)) $((y + 50)) $w $h" ||
  fail "the drag left the window at $(frame_of "$window"), not moved by 100, 50 from $start"
! grep -q "press" "$work/window.log" || fail "the test window saw the drag's button: $(cat "$work/window.log")"

# A plain click still reaches it.
xdotool mousemove $((x + 120)) $((y + 90)) click 1
wait_for grep -q "press 1" "$work/window.log" || fail "a plain click did not reach the test window"
echo "PASS"
