#!/usr/bin/env bash
# The desktop cover for real: a root pixmap set by another client (as hsetroot, feh or nitrogen
# do) shows on the cover, read back from the cover's window by another client; without one the
# cover is plain dark grey.
# Usage: desktop_cover_x11_test.sh <tavrin-orbel>   (needs DISPLAY, a window manager, a session bus
#   and ORBEL_WINDOW_SHOT)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export LANGUAGE=pt_BR
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset XDG_CURRENT_DESKTOP
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"
only_tools_enabled presentation
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.presentation.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>hideDesktop</key><true/><key>showKeys</key><false/><key>showClicks</key><false/></dict></plist>
PLIST

# A gradient from red on the left to blue on the right, as a root pixmap.
hsetroot -add '#ff0000' -add '#0000ff' -gradient 90 >/dev/null
xprop -root _XROOTPMAP_ID | grep -q "window id\|pixmap id\|0x" || fail "hsetroot set no root pixmap"
import -window root "$work/wallpaper.png"
# "r,g,b" of a pixel, 0 to 255.
colour_at() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
left=$(colour_at "$work/wallpaper.png" 100 450)
right=$(colour_at "$work/wallpaper.png" 1340 450)
[ "$left" != "$right" ] || fail "the root pixmap is no gradient: $left"

start_in_tray "$program"
# The cover: a window of ours as large as the screen.
cover_window() {
  for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
    xwininfo -id "$window" | grep -q "Width: 1440" && xwininfo -id "$window" | grep -q "Height: 900" && echo "$window"
  done | head -1
}
cover_shows() {
  local window
  window=$(cover_window)
  [ -n "$window" ] || return 1
  "$ORBEL_WINDOW_SHOT" "$window" "$work/cover.ppm" || return 1
  [ "$(colour_at "$work/cover.ppm" 100 450)" = "$1" ] && [ "$(colour_at "$work/cover.ppm" 1340 450)" = "$2" ]
}

xdotool key ctrl+alt+a
wait_for sh -c "[ -n \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null)\" ]" || fail "the mode showed no cover"
for _ in $(seq 1 100); do cover_shows "$left" "$right" && break; sleep 0.1; done
cover_shows "$left" "$right" ||
  fail "the cover shows $(colour_at "$work/cover.ppm" 100 450) / $(colour_at "$work/cover.ppm" 1340 450), not the wallpaper's $left / $right"

# Without a root pixmap and without desktop settings: the plain grey cover.
xdotool key ctrl+alt+a
wait_for sh -c "[ -z \"\$(xdotool search --onlyvisible --pid $app_pid 2>/dev/null | while read -r w; do xwininfo -id \$w | grep -q 'Width: 1440' && echo \$w; done)\" ]" ||
  fail "switching the mode off left the cover"
xprop -root -remove _XROOTPMAP_ID
xprop -root -remove ESETROOT_PMAP_ID 2>/dev/null || true
xdotool key ctrl+alt+a
grey="31,31,31"
for _ in $(seq 1 100); do cover_shows "$grey" "$grey" && break; sleep 0.1; done
cover_shows "$grey" "$grey" || fail "without a picture the cover shows $(colour_at "$work/cover.ppm" 100 450), not grey"
echo "PASS"
