#!/usr/bin/env bash
# Window snapping's geometry for real on a 1920 × 1080 screen whose bottom panel (trayer, with a
# strut) leaves a work area 1055 pixels high, under openbox's shipped configuration (the halves on
# Super+Alt+arrows): the top and bottom halves tile the work area to the pixel, a terminal with
# size steps (xterm) walks the half, two thirds and one third, and a window maximised before its
# first snap keeps its own size for the window manager to give back once it is let go again.
# Frames are read back from outside, decorations included.
# Usage: windows_x11_geometry_test.sh <path to tavrin-orbel> <path to snap-test-window>
#   run inside its own scripts/with-x11 at 1920x1080 (needs DISPLAY, openbox and a session bus)
set -euo pipefail
program="$1"
test_window="$2"
app_pid=""
window_pid=""
term_pid=""
tray_pid=""
wm_pid=""
stop_processes() {
  xdotool keyup ctrl alt super 2>/dev/null || true
  [ -n "$app_pid" ] && end_program "$app_pid"
  for pid in "$window_pid" "$term_pid" "$tray_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  restore_window_manager "$wm_pid"
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"
unset XDG_CURRENT_DESKTOP
[ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" = "1920x1080" ] || fail "the test needs a 1920x1080 screen"

replace_window_manager /etc/xdg/openbox/rc.xml
trayer --edge bottom --height 25 --SetDockType true --SetPartialStrut true --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_for sh -c "xprop -root _NET_WORKAREA | grep -q '0, 0, 1920, 1055'" || fail "the panel left the work area at $(xprop -root _NET_WORKAREA)"

only_tools_enabled windows

not_maximized() { ! maximized "$1"; }

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
close_first_settings_window

start_snap_test_window "$test_window"

# An odd work-area height: the halves meet on one row and neither reaches into the panel.
timeout 5 xdotool windowactivate --sync "$window"
own="$(frame_of "$window")"
xdotool key super+alt+Up
wait_for_frame "$window" "0 0 1920 528" || fail "Super+Alt+Up left the window at $(frame_of "$window")"
xdotool key super+alt+Down
wait_for_frame "$window" "0 528 1920 527" || fail "Super+Alt+Down left the window at $(frame_of "$window"), not on the rows 528 to 1054"
xdotool key ctrl+alt+BackSpace
wait_for_frame "$window" "$own" || fail "restore left the window at $(frame_of "$window"), not $own"

# Maximised from its own place and size, snapped, restored: once let go, the window manager gives
# back the place and size it had before it was maximised.
double_click_title "$window"
wait_until maximized "$window" || fail "openbox did not maximise the window"
timeout 5 xdotool windowactivate --sync "$window"
xdotool key super+alt+Left
wait_for_frame "$window" "0 0 960 1055" || fail "Super+Alt+Left on the maximised window left it at $(frame_of "$window")"
xdotool key ctrl+alt+BackSpace
wait_until maximized "$window" || fail "restore did not maximise the window again"
double_click_title "$window"
wait_until not_maximized "$window" || fail "openbox did not let the window go"
wait_for_frame "$window" "$own" || fail "let go after the restore, the window went to $(frame_of "$window"), not its own $own"

# A terminal grows in character cells: each press of the same side still finds it where the last
# one put it, and the widths walk 1/2, 2/3, 1/3 and back to 1/2 (each within a cell of the mark).
xterm -T snap-test-terminal -geometry 80x24+100+100 >/dev/null 2>&1 &
term_pid=$!
wait_for xdotool search --onlyvisible --name "^snap-test-terminal$" || fail "xterm did not show"
terminal=$(xdotool search --onlyvisible --name "^snap-test-terminal$" | head -1)
wait_for sh -c "xprop -id $terminal _NET_FRAME_EXTENTS | grep -q '='" || fail "openbox did not frame xterm"
timeout 5 xdotool windowactivate --sync "$terminal"
cell=$(xprop -id "$terminal" WM_NORMAL_HINTS | awk -F': ' '/resize increment/ {print $2}')
[ -n "$cell" ] || fail "xterm names no size steps"
width_near() {
  local w
  read -r _ _ w _ <<<"$(frame_of "$terminal")"
  [ "$w" -le "$1" ] && [ "$w" -gt $(($1 - 12)) ]
}
for target in 960 1280 640 960; do
  xdotool key super+alt+Left
  wait_until width_near "$target" || fail "Super+Alt+Left left xterm (steps $cell) at $(frame_of "$terminal"), not about $target wide"
done
grep -q "recus" "$work/app.log" && fail "a key was refused: $(cat "$work/app.log")"
echo "PASS"
