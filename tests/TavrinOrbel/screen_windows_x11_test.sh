#!/usr/bin/env bash
# The screenshot tool and the colour picker of the real program over two RandR monitors: the
# program keeps one full-screen window per monitor, the capture overlay and the sampler show in
# the same ones, and while one of them holds the screen the other's shortcut leaves it to it.
# Usage: screen_windows_x11_test.sh <path to tavrin-orbel>
#   run inside its own scripts/with-x11 with ORBEL_XVFB_SCREEN=2880x900x24 (needs DISPLAY, a
#   window manager and a session bus)
set -euo pipefail
program="$1"
app_pid=""
probe_pid=""
owner_pid=""
stop_processes() {
  [ -n "$app_pid" ] && end_program "$app_pid"
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"

split_into_two_monitors
only_tools_enabled vistrel colorpicker
plist_head='<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">'
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.vistrel.plist" <<PLIST
$plist_head
<plist version="1.0"><dict><key>hasCompletedOnboarding</key><true/><key>playSound</key><false/></dict></plist>
PLIST
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.colorpicker.plist" <<PLIST
$plist_head
<plist version="1.0"><dict><key>format</key><string>rgb</string></dict></plist>
PLIST

# Another program's window of one colour on the right monitor.
display -title probe -geometry +1800+200 -size 400x300 xc:'#6F72E3' >"$work/probe.log" 2>&1 &
probe_pid=$!
wait_for xdotool search --onlyvisible --name "^probe$" || fail "the probe window did not show"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
close_first_settings_window

# The program's windows as large as a monitor, one id a line: shown ones, or all it made.
screen_sized() {
  for window in $(xdotool search "$@" --pid "$app_pid" 2>/dev/null || true); do
    xwininfo -id "$window" | awk -v id="$window" '/Width:/ {w=$NF} /Height:/ {h=$NF}
      END {if (w == 1440 && h == 900) print id}'
  done | sort -n
}
shown() { screen_sized --onlyvisible; }
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null || true; }
# Sends a shortcut and waits until the program shows a window on each monitor holding the keyboard.
open_with() {
  timeout 5 xdotool key "$1"
  wait_for sh -c "[ \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null | wc -l)\" -ge 2 ]" ||
    fail "$1 showed nothing"
  wait_for_keyboard_taken || fail "what $1 showed did not take the keyboard"
}
closed() { wait_for sh -c "[ -z \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null)\" ]"; }

printf 'antes' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
owner_pid=$!
wait_for sh -c "[ \"\$(xclip -selection clipboard -o)\" = antes ]" || fail "xclip did not take the clipboard"
timeout 5 xdotool mousemove 2000 350

# The overlay, then the sampler: the same two windows.
open_with ctrl+shift+4
overlays=$(shown)
[ "$(echo "$overlays" | wc -l)" = 2 ] || fail "the overlay did not show on both monitors: $overlays"
timeout 5 xdotool key Escape
closed || fail "Escape left the overlay open"
open_with ctrl+alt+p
[ "$(shown)" = "$overlays" ] || fail "the sampler showed in windows of its own: $(shown), the overlay's: $overlays"
timeout 5 xdotool key Escape
closed || fail "Escape left the sampler open"
[ "$(clipboard)" = antes ] || fail "Escape changed the clipboard to '$(clipboard)'"
# Both tools have shown over the screen: the program still has a single window per monitor.
[ "$(screen_sized)" = "$overlays" ] || fail "the program keeps more monitor-sized windows: $(screen_sized)"

# The sampler open, the capture shortcut: the pick goes on, and the click copies the colour.
open_with ctrl+alt+p
timeout 5 xdotool key ctrl+shift+4
[ "$(shown)" = "$overlays" ] || fail "the capture shortcut changed the windows shown: $(shown)"
timeout 5 xdotool click 1
wait_for sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" = 'rgb(111, 114, 227)' ]" ||
  fail "the click copied '$(clipboard)', not the probe's colour"
closed || fail "a window stayed after the pick: $(shown)"

# The overlay open, the colour shortcut: a click on the probe is still the overlay's (too small a
# selection, so it stays open), not a pick, and one Escape ends it all.
printf 'depois' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
owner_pid=$!
wait_for sh -c "[ \"\$(xclip -selection clipboard -o)\" = depois ]" || fail "xclip did not take the clipboard"
open_with ctrl+shift+4
timeout 5 xdotool key ctrl+alt+p
[ "$(shown)" = "$overlays" ] || fail "the colour shortcut changed the windows shown: $(shown)"
timeout 5 xdotool click 1
[ "$(shown)" = "$overlays" ] || fail "the click closed the overlay: $(shown)"
timeout 5 xdotool key Escape
closed || fail "Escape left a window open: $(shown)"
# Once all is closed, a pick the click made would have copied its colour by now.
[ "$(clipboard)" = depois ] || fail "the click picked a colour: '$(clipboard)'"
[ "$(screen_sized)" = "$overlays" ] || fail "the program made more monitor-sized windows: $(screen_sized)"
echo "PASS"
