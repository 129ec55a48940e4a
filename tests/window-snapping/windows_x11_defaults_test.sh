#!/usr/bin/env bash
# Window snapping's first start under openbox's shipped configuration, which holds Ctrl+Alt+arrows
# for its desktops: the four half layouts go to Super+Alt+arrows instead, every other layout keeps
# its default, and each key snaps the window for real. A maximised window snaps exactly at the
# first press and is maximised again by the restore key. Frames are read back from outside,
# decorations included.
# Usage: windows_x11_defaults_test.sh <path to tavrin-orbel> <path to snap-test-window>
#   run inside its own scripts/with-x11 (needs DISPLAY, openbox and a session bus)
set -euo pipefail
program="$1"
test_window="$2"
app_pid=""
window_pid=""
wm_pid=""
stop_processes() {
  xdotool keyup ctrl alt super 2>/dev/null || true
  [ -n "$app_pid" ] && end_program "$app_pid"
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  restore_window_manager "$wm_pid"
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"
unset XDG_CURRENT_DESKTOP

replace_window_manager /etc/xdg/openbox/rc.xml

only_tools_enabled windows

# Debian's python, as every plist here is read: the python3 first on PATH can be a version manager's
# shim, whose own processes take seconds to start on a loaded machine.
stored() {
  /usr/bin/python3 -c 'import plistlib, sys; v = plistlib.load(open(sys.argv[1], "rb")).get(sys.argv[2]); print("" if v is None else "%d %d" % (v["keyCode"], v["modifiers"]))' \
    "$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.windows.plist" "$1" 2>/dev/null || true
}

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
close_first_settings_window

# The first start chose the free combination for the four halves and stored it (Super+Alt is
# option and command: 0x180000), keeping every other default.
for layout in leftHalf rightHalf topHalf bottomHalf; do
  wait_for sh -c "[ -n \"\$(/usr/bin/python3 -c 'import plistlib,sys; print(plistlib.load(open(sys.argv[1],\"rb\")).get(sys.argv[2],\"\"))' '$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.windows.plist' hotKey.$layout 2>/dev/null)\" ]" ||
    fail "no key was chosen for $layout"
done
[ "$(stored hotKey.leftHalf)" = "123 1572864" ] || fail "left half went to '$(stored hotKey.leftHalf)', not Super+Alt+Left"
[ "$(stored hotKeyReplaced.leftHalf)" = "123 786432" ] || fail "the refused default is not noted: '$(stored hotKeyReplaced.leftHalf)'"
[ -z "$(stored hotKey.maximize)" ] || fail "the free default of maximize was replaced: $(stored hotKey.maximize)"

start_snap_test_window "$test_window"
timeout 5 xdotool windowactivate --sync "$window"
start="$(frame_of "$window")"

# Every layout on a working key: the four halves on Super+Alt, the whole screen on its default.
xdotool key super+alt+Left
wait_for_frame "$window" "0 0 720 900" || fail "Super+Alt+Left left the window at $(frame_of "$window")"
xdotool key super+alt+Right
wait_for_frame "$window" "720 0 720 900" || fail "Super+Alt+Right left the window at $(frame_of "$window")"
xdotool key super+alt+Up
wait_for_frame "$window" "0 0 1440 450" || fail "Super+Alt+Up left the window at $(frame_of "$window")"
xdotool key super+alt+Down
wait_for_frame "$window" "0 450 1440 450" || fail "Super+Alt+Down left the window at $(frame_of "$window")"
xdotool key ctrl+alt+Return
wait_for_frame "$window" "0 0 1440 900" || fail "Ctrl+Alt+Return left the window at $(frame_of "$window")"
xdotool key ctrl+alt+BackSpace
wait_for_frame "$window" "$start" || fail "Ctrl+Alt+Backspace left the window at $(frame_of "$window"), not $start"
# openbox keeps its own Ctrl+Alt+Right.
xdotool key ctrl+alt+Right
wait_for sh -c "xprop -root _NET_CURRENT_DESKTOP | grep -q '= 1'" || fail "openbox's Ctrl+Alt+Right did not switch its desktop"
xdotool key ctrl+alt+Left
wait_for sh -c "xprop -root _NET_CURRENT_DESKTOP | grep -q '= 0'" || fail "openbox's Ctrl+Alt+Left did not switch back"

# Maximised by openbox (a double click on its title bar): the first snap is exact, and restore
# maximises it again.
timeout 5 xdotool windowactivate --sync "$window"
double_click_title "$window"
wait_until maximized "$window" || fail "openbox did not maximise the window"
maximized_frame="$(frame_of "$window")"
xdotool key super+alt+Left
wait_for_frame "$window" "0 0 720 900" || fail "the first Super+Alt+Left on a maximised window left it at $(frame_of "$window")"
! maximized "$window" || fail "the snapped window is still maximised"
xdotool key ctrl+alt+BackSpace
wait_until maximized "$window" || fail "restore did not maximise the window again"
wait_for_frame "$window" "$maximized_frame" || fail "restore left the window at $(frame_of "$window"), not $maximized_frame"
grep -q "recus" "$work/app.log" && fail "a key was refused: $(cat "$work/app.log")"
echo "PASS"
