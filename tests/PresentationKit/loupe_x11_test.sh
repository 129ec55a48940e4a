#!/usr/bin/env bash
# The loupe for real, with a compositor (xcompmgr): it shows what another program repaints under
# the resting pointer, and a key's chip lying in the square it magnifies is not in its picture:
# what lies under the chip shows instead. Then without one: after a jump far from where it was, it
# shows what lies at the new place now, not what was read there when it opened. All read back
# from the loupe's window by another client.
# Usage: loupe_x11_test.sh <tavrin-orbel>   (needs DISPLAY, a window manager, a session bus,
#   xcompmgr, xterm, hsetroot and ORBEL_WINDOW_SHOT)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
compositor_pid=""
xterm_pid=""
root_pixmap_before=$(xprop -root _XROOTPMAP_ID 2>/dev/null | grep -c "id #" || true)
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  # The suites after this one share the server: no compositor, and no root pixmap of ours.
  if [ -n "$compositor_pid" ]; then
    kill "$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
  fi
  if [ "$root_pixmap_before" = "0" ]; then
    xprop -root -remove _XROOTPMAP_ID 2>/dev/null || true
    xprop -root -remove ESETROOT_PMAP_ID 2>/dev/null || true
  fi
}
source "$(dirname "$0")/../support/x11-steps.sh"

export LANGUAGE=pt_BR
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset XDG_CURRENT_DESKTOP
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"
only_tools_enabled presentation

command -v xcompmgr >/dev/null || fail "xcompmgr is missing (scripts/install-deps installs it)"
xcompmgr >/dev/null 2>&1 &
compositor_pid=$!
# It owns the compositor selection through a window of its own name.
wait_for sh -c "xwininfo -root -children | grep -q '\"xcompmgr\"'" || fail "xcompmgr did not start"
hsetroot -solid '#00ff00' >/dev/null

# "r g b" of a pixel, 0 to 255.
colour_at() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
near() {
  local r g b
  read -r r g b <<<"$1"
  set -- $2
  [ $((r - $1)) -le 24 ] && [ $((r - $1)) -ge -24 ] && [ $((g - $2)) -le 24 ] && [ $((g - $2)) -ge -24 ] &&
    [ $((b - $3)) -le 24 ] && [ $((b - $3)) -ge -24 ]
}

# Another program's window, whose background a line written to its terminal repaints.
mkfifo "$work/terminal"
xterm -geometry 40x12+400+200 -bg '#ff0000' -fg '#ff0000' -cr '#ff0000' +sb -e sh -c 'exec cat <>"$0"' "$work/terminal" &
xterm_pid=$!
# xdotool's search ends in an error when a window goes away while it reads it: searched again.
wait_for xdotool search --pid "$xterm_pid" || fail "the terminal's window did not come up"
terminal=$(xdotool search --pid "$xterm_pid" | tail -1)
terminal_x=$(xwininfo -id "$terminal" | awk '/Absolute upper-left X/ { print $4 }')
terminal_y=$(xwininfo -id "$terminal" | awk '/Absolute upper-left Y/ { print $4 }')
terminal_w=$(xwininfo -id "$terminal" | awk '/Width:/ { print $2 }')
terminal_h=$(xwininfo -id "$terminal" | awk '/Height:/ { print $2 }')

start_in_tray "$program"

# The loupe's window: ours, 280 pixels square.
loupe_window() {
  for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
    xwininfo -id "$window" | grep -q "Width: 280" && xwininfo -id "$window" | grep -q "Height: 280" && echo "$window"
  done | head -1
}
shot="$work/loupe.ppm"
# Whether the loupe's pixel (x, y) shows the colour; the disc's centre is (140, 140), 2 pixels
# of it to one of the screen.
shoot_loupe() {
  local window
  window=$(loupe_window)
  [ -n "$window" ] && "$ORBEL_WINDOW_SHOT" "$window" "$shot"
}
loupe_shows() { shoot_loupe && near "$(colour_at "$shot" "$1" "$2")" "$3"; }
wait_for_loupe() { wait_until loupe_shows "$@"; }
loupe_open() { [ -n "$(loupe_window)" ]; }
loupe_closed() { [ -z "$(loupe_window)" ]; }

# The pointer rests on the terminal; the loupe opens there. Points up and left of the pointer:
# the cursor drawn at the pointer lies down and right of it.
xdotool mousemove $((terminal_x + terminal_w / 2)) $((terminal_y + terminal_h / 2))
xdotool key ctrl+alt+z
wait_for_loupe 80 80 "255 0 0" || fail "the loupe does not show the red window under it: $(colour_at "$shot" 80 80)"
printf '\033]11;#0000ff\007' >"$work/terminal"
wait_for_loupe 80 80 "0 0 255" ||
  fail "the loupe does not show the window repainted under the resting pointer: $(colour_at "$shot" 80 80)"
wait_for_loupe 200 80 "0 0 255" || fail "the loupe shows the repainted window only in part: $(colour_at "$shot" 200 80)"
xdotool key ctrl+alt+z
wait_until loupe_closed || fail "the loupe did not close"

# A chip: the mode on, a shortcut pressed. The key panel is a window of ours across the bottom of
# the screen, 220 pixels high; the chip is drawn in it, centred, around row 800 of the screen.
# Found whether or not its chip shows now: it fades two seconds after its key.
panel_window() {
  for window in $(xdotool search --pid "$app_pid" 2>/dev/null || true); do
    if xwininfo -id "$window" | grep -q "Height: 220"; then echo "$window"; fi
  done | head -1
}
# Left and right ends of what differs from the green desktop on row 800, the chip.
chip_extent() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 1440x1+0+800 +repage txt:- |
    awk -F'[,:( ]+' 'NR > 1 && !($3 < 40 && $4 > 215 && $5 < 40) { if (min == "") min = $1; max = $1 }
                     END { if (min != "") print min, max }'
}
# The shortcut is pressed again until the mode, switched on just before, shows it.
shortcut_shows_chip() {
  xdotool key ctrl+F5
  extent=$(chip_extent)
  [ -n "$extent" ]
}
xdotool mousemove 100 100
xdotool key ctrl+alt+a
wait_until shortcut_shows_chip || fail "no chip after a shortcut"
panel=$(panel_window)
[ -n "$panel" ] || fail "no key panel"
set -- $extent
[ $(($2 - $1)) -gt 60 ] || fail "the chip spans only $extent"
pointer_x=$((($1 + $2) / 2))
pointer_y=800

# The loupe over the chip's middle, the chip shown again while it is open.
xdotool mousemove "$pointer_x" "$pointer_y"
xdotool key ctrl+alt+z
wait_until loupe_open || fail "the loupe did not open over the chip"
loupe=$(loupe_window || true)
[ -n "$loupe" ] || fail "the loupe's window went away"
chip_shows() { xwininfo -id "$panel" | grep -q IsViewable; }
xdotool key ctrl+F5
wait_until chip_shows || fail "no chip under the loupe"

# What lies under the chip changes while the chip shows: the loupe shows the new colour where
# the chip is, 25 screen pixels left of the pointer. The chip fades two seconds after its key,
# which a loaded machine can outlast: it is shown again before each picture of the loupe, which
# takes milliseconds, and must still show after it; the picture's colour is read after that.
# Between the key and the last look nothing else is asked of the server: the loupe's window is
# the one found when it opened (searching our windows again took three seconds on two busy cores).
read_under_chip() {
  xdotool key ctrl+F5
  wait_until chip_shows || return 1
  "$ORBEL_WINDOW_SHOT" "$loupe" "$shot" || return 1
  chip_shows || return 1
  near "$(colour_at "$shot" 90 140)" "255 255 0"
}
hsetroot -solid '#ffff00' >/dev/null
wait_until read_under_chip ||
  fail "the loupe shows $(colour_at "$shot" 90 140) where the chip lies, not the yellow under it (or the chip went away before the loupe was read)"
# No pixel of the chip anywhere in the disc: inside the ring everything is yellow but where the
# cursor is drawn (around the pointer and below it).
others=$(convert "$shot" txt:- | awk -F'[,:( ]+' '
  NR > 1 { x = $1; y = $2; dx = x - 140; dy = y - 140
           if (dx * dx + dy * dy > 120 * 120) next
           if (dx >= -40 && dx < 60 && dy >= -40 && dy < 80) next
           if (!($3 > 230 && $4 > 230 && $5 < 25)) n++ }
  END { print n + 0 }')
[ "$others" -eq 0 ] || fail "$others pixels of the disc are not the yellow under the chip"

# Without a compositor the stream reads the screen itself, where the disc hides what it covers.
xdotool key ctrl+alt+z
wait_until loupe_closed || fail "the loupe did not close over the chip"
kill "$compositor_pid"
wait "$compositor_pid" 2>/dev/null || true
compositor_pid=""
wait_for sh -c "! xwininfo -root -children | grep -q '\"xcompmgr\"'" || fail "xcompmgr did not stop"
hsetroot -solid '#00ff00' >/dev/null
# Opened on the left, the loupe reads the whole screen once, then only around itself.
xdotool mousemove 250 450
xdotool key ctrl+alt+z
wait_for_loupe 80 80 "0 255 0" || fail "the loupe does not show the green desktop: $(colour_at "$shot" 80 80)"
# The desktop turns magenta; far to the right nothing has been read since the loupe opened.
hsetroot -solid '#ff00ff' >/dev/null
xdotool mousemove 1100 450
wait_for_loupe 80 80 "255 0 255" ||
  fail "after the jump the loupe shows $(colour_at "$shot" 80 80), not the magenta now under it"
echo "PASS"
