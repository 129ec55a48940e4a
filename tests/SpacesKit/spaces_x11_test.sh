#!/usr/bin/env bash
# Instant desktop switching for real, with the desktop's own keys read as a user's desktop has
# them; the current desktop is read back from outside, the program's switch counter from its suite
# once it stops.
#   openbox-defaults: openbox with its shipped configuration (four desktops, Ctrl+Alt+arrows
#     switch at once): the tool leaves openbox its keys, Ctrl+Left and Ctrl+Right reach the focused
#     window, and following a window that becomes active on another desktop still switches.
#   gnome-like: GNOME's workspace keys in a settings keyfile (its schema compiled here), openbox
#     without bindings standing in for the window manager, window snapping on as well: the tool
#     takes Super+Page Down, Ctrl+Alt+Right and the others over, switches at once with them, one
#     desktop from the one the window manager last reported, passes a key that cannot move on to
#     the window, and gives them back to GNOME when it stops; window snapping puts its halves on
#     a free key of its own without asking for those.
# Usage: spaces_x11_test.sh <mode> <path to tavrin-orbel> <path to snap-test-window> <path to set-active-window>
#   run inside scripts/with-x11 (needs DISPLAY, openbox and a session bus)
set -euo pipefail
mode="$1"
program="$2"
test_window="$3"
set_active="$4"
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

if [ "$mode" = "openbox-defaults" ]; then
  unset XDG_CURRENT_DESKTOP
  rc=/etc/xdg/openbox/rc.xml
  [ -f "$rc" ] || fail "openbox's shipped configuration is missing"
else
  # GNOME's own schema and a keyfile for its values, as on a desktop whose settings live in dconf.
  export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR="$work/schemas"
  mkdir -p "$GSETTINGS_SCHEMA_DIR"
  cp /usr/share/glib-2.0/schemas/org.gnome.desktop.wm.keybindings.gschema.xml "$GSETTINGS_SCHEMA_DIR/"
  glib-compile-schemas "$GSETTINGS_SCHEMA_DIR"
  keyfile="$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  rc="$work/rc.xml"
  cat >"$rc" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>4</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
RC
fi
replace_window_manager "$rc"
wait_for sh -c "xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q '= 4'" || fail "openbox did not make four desktops"

desktop() { xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}'; }
wait_for_desktop() {
  for _ in $(seq 1 100); do
    [ "$(desktop)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# The switch counter as the program stored it. Plists are read with Debian's python: the python3
# first on PATH can be a version manager's shim, whose own processes take seconds to start on a
# loaded machine.
switch_count() {
  /usr/bin/python3 -c 'import plistlib, sys; print(plistlib.load(open(sys.argv[1], "rb")).get("switchCount", 0))' \
    "$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.spaces.plist" 2>/dev/null || echo 0
}

# Only the Space tool runs, beside window snapping where both want Ctrl+Alt+arrows.
flags="<key>hasLaunched</key><true/>"
others="vistrel ambrix awake halvex newfile colorpicker browser presentation"
[ "$mode" = "gnome-like" ] || others="$others windows"
for tool in $others; do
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

# The window moves to the third desktop and becomes active there while the first one shows, as
# under a window manager that activates without changing desktop: the tool follows it. Until the
# tool has started nothing follows, and the window is activated again.
follow_to() {
  xdotool set_desktop_for_window "$window" "$1"
  wait_for sh -c "xprop -id $window _NET_WM_DESKTOP | grep -q '= $1'" || fail "openbox did not move the window"
  for _ in $(seq 1 25); do
    # Through none first: an activation is a change of the active window.
    "$set_active" 0
    "$set_active" "$window"
    for _ in $(seq 1 20); do
      [ "$(desktop)" = "$1" ] && return 0
      sleep 0.1
    done
  done
  return 1
}
timeout 5 xdotool windowactivate --sync "$window"

if [ "$mode" = "openbox-defaults" ]; then
  follow_to 2 || fail "activating the window on desktop 2 left desktop $(desktop) showing"

  # Ctrl+Right and Ctrl+Left are openbox's word keys of every program: they reach the window.
  : >"$work/window.log"
  xdotool key ctrl+Right ctrl+Left
  wait_for grep -q "keydown 113 " "$work/window.log" || fail "Ctrl+Left did not reach the focused window"
  grep -q "keydown 114 " "$work/window.log" || fail "Ctrl+Right did not reach the focused window"
  [ "$(desktop)" = "2" ] || fail "Ctrl+Right or Ctrl+Left switched to desktop $(desktop)"

  # openbox's own keys stay with openbox, which switches at once by itself.
  sleep 0.5 # following stays quiet for a moment after a switch
  xdotool key ctrl+alt+Left
  wait_for_desktop 1 || fail "openbox's Ctrl+Alt+Left went to desktop $(desktop), not 1"
  xdotool key ctrl+alt+Right
  wait_for_desktop 2 || fail "openbox's Ctrl+Alt+Right went to desktop $(desktop), not 2"
  grep -q "não foi possível pegar o atalho" "$work/app.log" && fail "the tool tried to take openbox's keys"

  # The counter is saved when the tool stops: the one switch that followed the window.
  stop_program
  count="$(switch_count)"
  [ "$count" = "1" ] || fail "the stored switch counter is '${count}', not 1"
else
  # Taken over: GNOME's keys are off in its settings while the tool holds them.
  wait_for grep -q "^switch-to-workspace-right=\[\]" "$keyfile" || fail "GNOME's workspace keys were not taken over"
  grep -q "^switch-to-workspace-left=\[\]" "$keyfile" || fail "GNOME's left workspace key was not taken over"
  : >"$work/window.log"
  xdotool key super+Next
  wait_for_desktop 1 || fail "Super+Page Down went to desktop $(desktop), not 1"
  xdotool key ctrl+alt+Right
  wait_for_desktop 2 || fail "Ctrl+Alt+Right went to desktop $(desktop), not 2"
  xdotool key super+alt+Left
  wait_for_desktop 1 || fail "Super+Alt+Left went to desktop $(desktop), not 1"
  xdotool key super+Prior
  wait_for_desktop 0 || fail "Super+Page Up went to desktop $(desktop), not 0"
  # Page Up, Page Down, Left and Right (the modifiers alone are no desktop key and may reach it).
  ! grep -q "keydown 11[2347] " "$work/window.log" || fail "the focused window saw a key the tool took: $(cat "$work/window.log")"
  # Each press moves one desktop from the one the window manager reports now: ours, then another
  # client's move back, then ours again at once.
  xdotool key super+Next
  wait_for_desktop 1 || fail "Super+Page Down went to desktop $(desktop), not 1"
  xdotool set_desktop 0
  wait_for_desktop 0 || fail "openbox did not go back to desktop 0"
  xdotool key super+Next
  wait_for_desktop 1 || fail "Super+Page Down after a move back went to desktop $(desktop), not 1"
  xdotool key super+Prior
  wait_for_desktop 0 || fail "Super+Page Up went to desktop $(desktop), not 0"
  # On the first desktop Super+Page Up cannot move: the window gets it, and the desktop stays.
  timeout 5 xdotool windowactivate --sync "$window"
  xdotool key super+Prior
  wait_for grep -q "keydown 112 " "$work/window.log" || fail "Super+Page Up on the first desktop did not reach the window"
  [ "$(desktop)" = "0" ] || fail "Super+Page Up on the first desktop went to $(desktop)"
  # Window snapping left the desktop keys to the Space tool and took Super+Ctrl+arrows (0x140000),
  # naming our own tool as the holder.
  windows_plist="$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.windows.plist"
  stored_key() {
    /usr/bin/python3 -c 'import plistlib, sys; v = plistlib.load(open(sys.argv[1], "rb")).get(sys.argv[2]); print(v if isinstance(v, str) else "%d %d" % (v["keyCode"], v["modifiers"]))' "$windows_plist" "$1" 2>/dev/null || true
  }
  wait_for sh -c "[ -f '$windows_plist' ]" || fail "window snapping stored nothing"
  [ "$(stored_key hotKey.leftHalf)" = "123 1310720" ] || fail "the left half went to '$(stored_key hotKey.leftHalf)', not Super+Ctrl+Left"
  [ "$(stored_key hotKeyReplacedBy.leftHalf)" = "ourTool" ] || fail "the left half's default is not named as our tool's: '$(stored_key hotKeyReplacedBy.leftHalf)'"
  # Ctrl+Right is no key of GNOME's for desktops: it stays the window's.
  timeout 5 xdotool windowactivate --sync "$window"
  xdotool key ctrl+Right
  wait_for grep -q "keydown 114 " "$work/window.log" || fail "Ctrl+Right did not reach the focused window"
  [ "$(desktop)" = "0" ] || fail "Ctrl+Right switched to desktop $(desktop)"

  # Stopping gives GNOME its keys back: its defaults again, nothing of ours left in its settings.
  stop_program
  ! grep -q "^switch-to-workspace" "$keyfile" || fail "GNOME's workspace keys were not given back: $(cat "$keyfile")"
  count="$(switch_count)"
  [ "$count" = "7" ] || fail "the stored switch counter is '${count}', not 7"
fi

echo "PASS"
