#!/usr/bin/env bash
# Instant desktop switching for real: openbox with four desktops and no key bindings of its own,
# Ctrl+Right and Ctrl+Left sent through XTest, the current desktop read back from outside, the
# program's switch counter read from its suite once it stops, following a window that becomes
# active on another desktop, and the keys given back when the tool is switched off.
# Usage: spaces_x11_test.sh <path to tavrin-orbel> <path to snap-test-window> <path to set-active-window>
#   run inside scripts/with-x11 (needs DISPLAY, openbox and a session bus)
set -euo pipefail
program="$1"
test_window="$2"
set_active="$3"
app_pid=""
window_pid=""
wm_pid=""
stop_processes() {
  xdotool keyup ctrl 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"

cat >"$work/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>4</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
RC
wm_check() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $NF}'; }
old_wm="$(wm_check)"
openbox --replace --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for sh -c "w=\$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print \$NF}'); [ -n \"\$w\" ] && [ \"\$w\" != '$old_wm' ]" ||
  fail "openbox did not take over with the test's configuration"
wait_for sh -c "xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q '= 4'" || fail "openbox did not make four desktops"

desktop() { xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}'; }
wait_for_desktop() {
  for _ in $(seq 1 100); do
    [ "$(desktop)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# The switch counter as the program stored it.
switch_count() {
  python3 -c 'import plistlib, sys; print(plistlib.load(open(sys.argv[1], "rb")).get("switchCount", 0))' \
    "$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.spaces.plist" 2>/dev/null || echo 0
}

# Only the Space tool runs.
flags="<key>hasLaunched</key><true/>"
for tool in vistrel ambrix awake halvex newfile colorpicker browser windows presentation; do
  flags="$flags<key>enabled.$tool</key><false/>"
done
write_settings() {
  cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>$flags$1</dict></plist>
PLIST
}
write_settings ""

"$test_window" spaces-test-window >"$work/window.log" 2>&1 &
window_pid=$!
wait_for xdotool search --onlyvisible --name "^spaces-test-window$" || fail "the test window did not show"
window=$(xdotool search --onlyvisible --name "^spaces-test-window$" | head -1)

start_program() {
  "$program" >>"$work/app.log" 2>&1 &
  # The tool takes its keys when it starts (the settings window is not opened: hasLaunched); the
  # first switch below waits for that.
  app_pid=$!
}
stop_program() {
  kill -TERM "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
start_program
[ "$(desktop)" = "0" ] || fail "openbox did not start on the first desktop"

# Ctrl+Right switches at once, one desktop per press, and stops at the last one. Until the tool
# has taken the key, a press reaches the focused test window instead, and is sent again.
first_switch() {
  for _ in $(seq 1 50); do
    : >"$work/window.log"
    xdotool key ctrl+Right
    for _ in $(seq 1 50); do
      [ "$(desktop)" != "0" ] && return 0
      grep -q "keydown 114 " "$work/window.log" && break
      sleep 0.1
    done
  done
  return 1
}
timeout 5 xdotool windowactivate --sync "$window"
first_switch || fail "Ctrl+Right never switched the desktop"
[ "$(desktop)" = "1" ] || fail "Ctrl+Right went to desktop $(desktop), not 1"
xdotool key ctrl+Right
wait_for_desktop 2 || fail "a second Ctrl+Right went to desktop $(desktop), not 2"
xdotool key ctrl+Right
wait_for_desktop 3 || fail "a third Ctrl+Right went to desktop $(desktop), not 3"
xdotool key ctrl+Right
sleep 0.5
[ "$(desktop)" = "3" ] || fail "Ctrl+Right on the last desktop went to $(desktop)"
xdotool key ctrl+Left
wait_for_desktop 2 || fail "Ctrl+Left went to desktop $(desktop), not 2"
xdotool key ctrl+Left
wait_for_desktop 1 || fail "a second Ctrl+Left went to desktop $(desktop), not 1"
xdotool key ctrl+Left
wait_for_desktop 0 || fail "a third Ctrl+Left went to desktop $(desktop), not 0"
! grep -q "keydown 11[34] " "$work/window.log" || fail "the focused window saw a shortcut the tool took: $(cat "$work/window.log")"

# The window moves to the third desktop and becomes active there while the first one shows, as
# under a window manager that activates without changing desktop: the tool follows it.
xdotool set_desktop_for_window "$window" 2
wait_for sh -c "xprop -id $window _NET_WM_DESKTOP | grep -q '= 2'" || fail "openbox did not move the window"
# A switch by key keeps following quiet for 0.3 s, so the activation comes after that.
sleep 0.5
"$set_active" "$window"
wait_for_desktop 2 || fail "activating the window on desktop 2 left desktop $(desktop) showing"

# The counter is saved when the tool stops: six switches by key (the edge press is none) and
# one following the window.
stop_program
count="$(switch_count)"
[ "$count" = "7" ] || fail "the stored switch counter is '${count}', not 7"

# With the tool stopped (the program quit), the keys reach the focused window again.
timeout 5 xdotool windowactivate --sync "$window"
: >"$work/window.log"
xdotool key ctrl+Right
wait_for grep -q "keydown 114 " "$work/window.log" || fail "Ctrl+Right did not reach the window once the tool stopped"
[ "$(desktop)" = "2" ] || fail "Ctrl+Right switched to desktop $(desktop) with the tool stopped"

echo "PASS"
