#!/usr/bin/env bash
# The presentation mode for real: keys sent by XTest to another program's window show their chip
# at the bottom of the screen (read from the screen's pixels), a click there shows a ripple and
# still reaches the window, and nothing typed into its password field shows. In a terminal
# without accessibility typing shows, accents typed with dead keys too, but not while another
# program holds the whole keyboard.
# Usage: presentation_x11_test.sh <tavrin-orbel> <accessible-test-window>
#   (needs DISPLAY, a window manager, a session bus, xterm and ORBEL_KEYBOARD_HELD)
set -euo pipefail
program="$1"
test_window="$2"
app_pid=""
tray_pid=""
window_pid=""
xterm_pid=""
hold_pid=""
# The X server's layout as it was, given back at the end: the suites after this one share the server.
layout_before=$(setxkbmap -query | awk '/^layout:/ {print $2}')
stop_processes() {
  [ -n "$layout_before" ] && setxkbmap "$layout_before" 2>/dev/null || true
  [ -n "$hold_pid" ] && kill "$hold_pid" 2>/dev/null || true
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"
# wait_for for this script's own functions (each of their calls has its own deadline).
wait_until() {
  for _ in $(seq 1 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

export LANGUAGE=pt_BR
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME"

# Only the presentation tool runs, showing everything typed.
plist_header='<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">'
off=""
for id in vistrel ambrix spaces awake halvex newfile colorpicker browser windows; do
  off="$off<key>enabled.$id</key><false/>"
done
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
$plist_header
<plist version="1.0"><dict>$off</dict></plist>
PLIST
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.presentation.plist" <<PLIST
$plist_header
<plist version="1.0"><dict><key>onlyShortcuts</key><false/></dict></plist>
PLIST

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$test_window" >"$work/window.log" 2>&1 &
window_pid=$!
wait_for grep -q ready "$work/window.log" || fail "the test window did not come up"
window=$(xdotool search --sync --name "^Janela de teste$" | head -1)
# The client area's top-left corner on the screen.
window_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
window_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')

start_in_tray "$program"

shot="$work/screen.png"
# Left and right ends of the chip's dark backdrop on its middle row, or nothing when no chip shows.
chip_extent() {
  import -window root "$shot"
  convert "$shot" -crop 1440x1+0+800 +repage txt:- |
    awk -F'[,:( ]+' '/\(28,28,30/ { if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 }
                     END { if (min != "") print min, max }'
}
chip_width() {
  local extent
  extent=$(chip_extent)
  [ -z "$extent" ] && { echo 0; return; }
  set -- $extent
  echo $(($2 - $1 + 1))
}
chip_shows() { [ "$(chip_width)" -gt 0 ]; }
no_chip() { [ "$(chip_width)" -eq 0 ]; }

# The mode's shortcut; a shortcut shows once the mode is on.
xdotool key ctrl+alt+a
press_and_see_chip() {
  xdotool key ctrl+F5
  centre=$(chip_extent)
  [ -n "$centre" ]
}
wait_until press_and_see_chip || fail "no chip after switching the mode on"
set -- $centre
[ $(( ($1 + $2) / 2 )) -ge 715 ] && [ $(( ($1 + $2) / 2 )) -le 725 ] || fail "the chip is not centred: $centre"

# A click on the window's button: a ripple around the pointer, and the press reaches the button.
button_x=$((window_x + 100))
button_y=$((window_y + 50))
xdotool mousemove "$button_x" "$button_y"
pressed_before=$(grep -c pressed "$work/window.log" || true)
ripple_seen() {
  xdotool click 1
  import -window root "$shot"
  # Yellow ring pixels within the ripple's square around the click.
  convert "$shot" -crop 76x76+$((button_x - 38))+$((button_y - 38)) +repage txt:- |
    awk -F'[,:( ]+' '{ if ($3 > 200 && $4 > 140 && $5 + 0 < 90) n++ } END { exit !(n > 10) }'
}
wait_until ripple_seen || fail "no ripple around the click"
pressed_after=$(grep -c pressed "$work/window.log" || true)
[ "$pressed_after" -gt "$pressed_before" ] || fail "the click did not reach the window's button"

# The same keys in the text field and in the password field: only the shortcut shows in the latter.
# The chip is measured as soon as it shows, before it can fade.
measure_chip() {
  width=$(chip_width)
  [ "$width" -gt 0 ]
}
type_and_measure() {
  xdotool mousemove "$1" "$2" click 1
  wait_until no_chip || fail "the chip did not fade"
  xdotool type --delay 30 "$3"
  xdotool key ctrl+x
  wait_until measure_chip || fail "no chip after typing"
}
type_and_measure $((window_x + 190)) $((window_y + 125)) ""
only_shortcut=$width
type_and_measure $((window_x + 190)) $((window_y + 125)) "segredo muito secreto"
with_text=$width
[ "$with_text" -gt "$only_shortcut" ] || fail "typed text did not show ($with_text vs $only_shortcut)"
# In the password field nothing shows, not even Return or a shortcut: the shortcut pressed next,
# back in the text field, stands alone on the chip. (It is pressed again should the field's
# focus come in after it.)
xdotool mousemove $((window_x + 190)) $((window_y + 185)) click 1
wait_until no_chip || fail "the chip did not fade"
xdotool type --delay 30 "segredo muito secreto"
xdotool key Return BackSpace ctrl+a ctrl+x
xdotool mousemove $((window_x + 190)) $((window_y + 125)) click 1
for _ in 1 2 3; do
  xdotool key ctrl+x
  if wait_until measure_chip; then break; fi
done
[ "$width" -eq "$only_shortcut" ] || fail "keys pressed in the password field showed ($width vs $only_shortcut)"

# A terminal, which tells the accessibility tree nothing: typed letters show.
xterm -geometry 60x8+300+450 -e cat >/dev/null 2>&1 &
xterm_pid=$!
terminal=$(xdotool search --sync --class "^xterm$" | head -1)
xdotool mousemove 500 520
timeout 5 xdotool windowactivate --sync "$terminal"
type_in_terminal() {
  wait_until no_chip || fail "the chip did not fade"
  [ -n "$1" ] && xdotool type --delay 30 "$1"
  xdotool key ctrl+x
  wait_until measure_chip || fail "no chip after typing in the terminal"
}
type_in_terminal ""
terminal_shortcut=$width
type_in_terminal "texto"
[ "$width" -gt "$terminal_shortcut" ] || fail "text typed in the terminal did not show ($width vs $terminal_shortcut)"

# Another program holds the whole keyboard, as a password prompt does: its letters stay hidden,
# shortcuts still show.
"$ORBEL_KEYBOARD_HELD" --hold >"$work/hold.log" 2>&1 &
hold_pid=$!
wait_for grep -q held "$work/hold.log" || fail "the keyboard could not be held"
type_in_terminal "senha"
[ "$width" -eq "$terminal_shortcut" ] || fail "letters showed while another program held the keyboard ($width vs $terminal_shortcut)"
kill "$hold_pid"
wait "$hold_pid" 2>/dev/null || true
hold_pid=""
wait_for sh -c "! $ORBEL_KEYBOARD_HELD" || fail "the keyboard stayed held"

# Accents typed with dead keys on a Brazilian keyboard: the chip holds "ácção", as the terminal
# does: as wide as "acçao", but not the same picture.
setxkbmap br
# The chip's strip once it stands still (the fade-in over), cut from the screen, and the chip's
# width on it.
still_chip() {
  local previous="$work/previous.png" current="$1" extent
  rm -f "$previous"
  for _ in $(seq 1 50); do
    import -window root "$shot"
    convert "$shot" -crop 1440x90+0+750 +repage "$current"
    extent=$(convert "$current" -crop 1440x1+0+50 +repage txt:- |
      awk -F'[,:( ]+' '/\(28,28,30/ { if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 }
                       END { if (min != "") print max - min + 1 }')
    if [ -n "$extent" ] && [ -f "$previous" ] && [ "$(compare -metric AE "$previous" "$current" null: 2>&1)" = "0" ]; then
      still_width=$extent
      return 0
    fi
    cp "$current" "$previous"
  done
  return 1
}
wait_until no_chip || fail "the chip did not fade"
xdotool type --delay 30 "acçao"
still_chip "$work/plain.png" || fail "no steady chip for the plain letters"
plain_width=$still_width
wait_until no_chip || fail "the chip did not fade"
xdotool key --delay 30 dead_acute a c ccedilla dead_tilde a o
still_chip "$work/accented.png" || fail "no steady chip for the accented letters"
[ "$still_width" -eq "$plain_width" ] || fail "dead keys showed something else than the letters ($still_width vs $plain_width)"
[ "$(compare -metric AE "$work/plain.png" "$work/accented.png" null: 2>&1)" != "0" ] ||
  fail "the accents typed with dead keys did not show"
echo "PASS"
