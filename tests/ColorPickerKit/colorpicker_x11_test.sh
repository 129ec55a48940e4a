#!/usr/bin/env bash
# The colour picker for real: a 2880 × 900 screen cut into two RandR monitors, another program's
# window of a known colour on the right one, the shortcut and the click sent through XTest. Each
# monitor gets a full-screen sampler; the click puts the colour on the clipboard in the chosen
# format, read back by xclip; Escape leaves the clipboard as it was.
# Usage: colorpicker_x11_test.sh <path to tavrin-orbel>
#   run inside its own scripts/with-x11 with ORBEL_XVFB_SCREEN=2880x900x24 (needs DISPLAY, a
#   window manager and a session bus)
set -euo pipefail
program="$1"
app_pid=""
probe_pid=""
owner_pid=""
stop_processes() {
  # Its X server goes with this script: the program is waited for, or it would lose its
  # connection while quitting.
  [ -n "$app_pid" ] && end_program "$app_pid"
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"

split_into_two_monitors
# Only the colour picker runs, copying in RGB; the settings window is opened by a second start.
extra_settings='<key>hasLaunched</key><true/>' only_tools_enabled colorpicker
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.colorpicker.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>format</key><string>rgb</string></dict></plist>
PLIST

# Another program's window of one colour on the right monitor.
display -title probe -geometry +1800+200 -size 400x300 xc:'#6F72E3' >"$work/probe.log" 2>&1 &
probe_pid=$!
wait_for xdotool search --onlyvisible --name "^probe$" || fail "the probe window did not show"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.NameHasOwner string:br.com.tavrin.orbel | grep -q 'boolean true'" ||
  fail "the program did not claim its instance"
# Starts the program again, which opens the settings window (its id in $settings, the probe's in
# $probe).
open_settings_by_second_start() {
  "$program" >>"$work/second.log" 2>&1 || fail "a second start did not hand over: $(cat "$work/second.log")"
  wait_for xdotool search --onlyvisible --name "^Tavrin Orbel$" || fail "a second start did not open the settings window"
  settings=$(xdotool search --onlyvisible --name "^Tavrin Orbel$" | head -1)
  probe=$(xdotool search --onlyvisible --name "^probe$" | head -1)
}
# A second start is answered once the first has finished starting.
open_settings_by_second_start
wait_for sh -c "[ \"\$(xdotool getactivewindow)\" = $settings ]" || fail "the settings window did not become active"

# The first pick after the start, with the settings window open: the probe, active before it,
# is active after it (the window manager once handed the activation to the settings window).
timeout 5 xdotool windowactivate --sync "$probe"
timeout 5 xdotool mousemove 1900 300
timeout 5 xdotool key ctrl+alt+p
wait_for sh -c "[ \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null | wc -l)\" -ge 3 ]" ||
  fail "Ctrl+Alt+P opened no sampler at the first pick"
wait_for_keyboard_taken || fail "the sampler did not take the keyboard at the first pick"
timeout 5 xdotool click 1
wait_for sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" = 'rgb(111, 114, 227)' ]" ||
  fail "the first pick copied '$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)'"
wait_for sh -c "[ \"\$(xdotool getactivewindow)\" = $probe ]" ||
  fail "the first pick left $(xdotool getactivewindow) ('$(xdotool getactivewindow getwindowname)') active, not the probe ($probe)"

timeout 5 xdotool windowactivate --sync "$settings"
timeout 5 xdotool key ctrl+w
wait_for sh -c "! xdotool search --onlyvisible --name '^Tavrin Orbel$'" || fail "Ctrl+W did not close the settings window"

# "x y w h" of the program's shown windows as large as a monitor, one per line.
samplers() {
  for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w == 1440 && h == 900) print x, y, w, h}'
  done | sort -n
}
samplers_gone() { [ -z "$(samplers)" ]; }
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null || true; }
open_sampler() {
  timeout 5 xdotool key ctrl+alt+p
  wait_for sh -c "[ \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null | wc -l)\" -ge 2 ]" ||
    fail "Ctrl+Alt+P opened no sampler"
  # Each monitor's sampler is mapped in turn, and our settings window may show beside them.
  for _ in $(seq 1 100); do
    [ "$(samplers)" = "0 0 1440 900
1440 0 1440 900" ] && break
    sleep 0.1
  done
  [ "$(samplers)" = "0 0 1440 900
1440 0 1440 900" ] || fail "the monitors did not each get a sampler: $(samplers)"
  wait_for_keyboard_taken || fail "the sampler did not take the keyboard"
}

# Escape first: the clipboard keeps what another program put there.
printf 'antes' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
owner_pid=$!
wait_for sh -c "[ \"\$(xclip -selection clipboard -o)\" = antes ]" || fail "xclip did not take the clipboard"
timeout 5 xdotool mousemove 2000 350
open_sampler
timeout 5 xdotool key Escape
wait_for sh -c "[ -z \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null)\" ]" || fail "Escape left the sampler open"
[ "$(clipboard)" = "antes" ] || fail "Escape changed the clipboard to '$(clipboard)'"

# A click on the probe, through the sampler on its monitor, copies its colour as RGB.
open_sampler
timeout 5 xdotool click 1
wait_for sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" = 'rgb(111, 114, 227)' ]" ||
  fail "the click copied '$(clipboard)', not rgb(111, 114, 227)"
wait_until samplers_gone || fail "the samplers stayed after the click"
wait_for grep -q "<string>#6F72E3</string>" "$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.colorpicker.plist" ||
  fail "the colour was not kept among the recent ones"

# A pick on the left monitor reads the desktop there, not the probe.
timeout 5 xdotool mousemove 300 300
open_sampler
timeout 5 xdotool click 1
wait_for sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" != 'rgb(111, 114, 227)' ]" ||
  fail "a click on the left monitor copied the probe's colour again"
# With the settings window open, a pick leaves the window that was active before it active and on
# top (the window manager once handed the activation to the settings window).
open_settings_by_second_start
# The settings window asked to be activated before it was mapped. Qt holds such a request until the
# map reaches the program and sends it then: on a loaded machine after the window manager has shown
# the window, and after a probe activated at once, which then loses the activation to it before
# the first pick. A shortcut typed now is handled after that map, so once its sampler has come and
# gone the request has reached the window manager ahead of the probe's activation.
open_sampler
timeout 5 xdotool key Escape
wait_until samplers_gone || fail "Escape left the samplers open with the settings window open"
timeout 5 xdotool windowactivate --sync "$probe"
top_of_ours_and_probe() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' |
    while read -r id; do [ $((id)) = "$probe" ] || [ $((id)) = "$settings" ] && echo $((id)); done | tail -1
}
for pick in 1 2 3; do
  timeout 5 xdotool mousemove 1900 300
  open_sampler
  timeout 5 xdotool click 1
  wait_until samplers_gone || fail "the samplers stayed after pick $pick"
  wait_for sh -c "[ \"\$(xdotool getactivewindow)\" = $probe ]" ||
    fail "pick $pick left $(xdotool getactivewindow) active, not the probe ($probe)"
  [ "$(top_of_ours_and_probe)" = "$probe" ] || fail "pick $pick put the settings window over the probe"
  [ "$(clipboard)" = "rgb(111, 114, 227)" ] || fail "pick $pick copied '$(clipboard)'"
done
echo "PASS"
