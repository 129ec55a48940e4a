#!/usr/bin/env bash
# Where our windows open beside the status icon when the tray lies along the bottom of the right
# one of two monitors (a 2880 × 900 screen cut in two, trayer keeping no room for itself): the
# drop-down panel (left click) and the menu (right click) open above the tray, wholly on that
# monitor and clear of the tray's window.
# Usage: tray_placement_x11_test.sh <path to tavrin-orbel>
#   run inside its own scripts/with-x11 with ORBEL_XVFB_SCREEN=2880x900x24 (needs DISPLAY, a
#   window manager and a session bus)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
stop_processes() {
  [ -n "$app_pid" ] && end_program "$app_pid"
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
split_into_two_monitors
# Our icon alone in the tray: the disk and keep-awake tools' icons stay away.
only_tools_enabled vistrel ambrix colorpicker

trayer --edge bottom --align right --monitor 1 --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_for xdotool search --class trayer || fail "the tray host did not start"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
close_first_settings_window

# "x y w h" of a window on the root.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
icon=$(our_tray_icon) || fail "no status icon in the tray"
read -r icon_x icon_y icon_w icon_h <<<"$(geometry "$icon")"
read -r tray_x tray_y _ _ <<<"$(geometry "$(xdotool search --onlyvisible --class trayer | head -1)")"
[ "$tray_y" -ge 850 ] && [ "$tray_x" -ge 1440 ] || fail "the tray is not at the bottom of the right monitor: $tray_x $tray_y"

shown_before=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort)
new_window() { comm -13 <(echo "$shown_before") <(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort) | head -1; }
# The window the click opened lies on the right monitor, above the tray, whole.
check_above_tray() {
  local what="$1" window x y w h
  for _ in $(seq 1 100); do window=$(new_window); [ -n "$window" ] && break; sleep 0.1; done
  [ -n "$window" ] || fail "the $what did not open"
  read -r x y w h <<<"$(geometry "$window")"
  [ "$h" -gt 100 ] || fail "the $what is only $h pixels tall"
  [ "$x" -ge 1440 ] && [ $((x + w)) -le 2880 ] || fail "the $what ($x $y $w $h) is not wholly on the right monitor"
  [ "$y" -ge 0 ] && [ $((y + h)) -le "$tray_y" ] || fail "the $what ($x $y $w $h) is not above the tray at y $tray_y"
}

timeout 5 xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 1
check_above_tray panel
wait_for_keyboard_taken || fail "the panel did not take the keyboard"
timeout 5 xdotool key Escape
for _ in $(seq 1 100); do [ -z "$(new_window)" ] && break; sleep 0.1; done
[ -z "$(new_window)" ] || fail "Escape did not close the panel"

# On a loaded server a click that arrives while the panel's pointer grab is still being let go
# reaches no one: the right click is made again while no menu has come.
for _ in 1 2 3; do
  timeout 5 xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
  for _ in $(seq 1 30); do [ -n "$(new_window)" ] && break; sleep 0.1; done
  [ -n "$(new_window)" ] && break
done
check_above_tray menu
timeout 5 xdotool key Escape
echo "PASS"
