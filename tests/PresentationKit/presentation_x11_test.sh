#!/usr/bin/env bash
# The presentation mode for real: keys sent by XTest to another program's window show their chip
# at the bottom of the screen (read from the screen's pixels), a click there shows a ripple and
# still reaches the window, and nothing typed into its password field shows, though the Qt
# program was started without accessibility of its own; a Tk password entry shows only the
# shortcut. In a terminal without accessibility typing shows, accents typed with dead keys and
# letters bound to spare keycodes too, but not while another program holds the whole keyboard,
# and again once a prompt that took the focus and the keyboard is killed.
# Every step waits for a state (a field's focus, a chip on screen), never for a time: the chip
# fades two seconds after the last key, so the keys it is read for are sent in one go.
# Usage: presentation_x11_test.sh <tavrin-orbel> <accessible-test-window> <tk-password-window>
#   (needs DISPLAY, a window manager, a session bus, xterm, ORBEL_KEYBOARD_HELD and ORBEL_CHIP_STRIP)
set -euo pipefail
program="$1"
test_window="$2"
tk_window="$3"
app_pid=""
tray_pid=""
window_pid=""
xterm_pid=""
hold_pid=""
tk_pid=""
# The X server's layout as it was, given back at the end: the suites after this one share the server.
layout_before=$(setxkbmap -query | awk '/^layout:/ {print $2}')
stop_processes() {
  [ -n "$layout_before" ] && setxkbmap "$layout_before" 2>/dev/null || true
  [ -n "$hold_pid" ] && kill "$hold_pid" 2>/dev/null || true
  [ -n "$tk_pid" ] && kill "$tk_pid" 2>/dev/null || true
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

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

start_in_tray "$program"

# Left and right ends of the chip's dark backdrop on its middle row, or nothing when no chip shows.
chip_extent() { "$ORBEL_CHIP_STRIP" extent 800 || true; }
chip_width() {
  local extent
  extent=$(chip_extent)
  [ -z "$extent" ] && { echo 0; return; }
  set -- $extent
  echo $(($2 - $1 + 1))
}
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

# Without QT_LINUX_ACCESSIBILITY_ALWAYS_ON: the program shows its tree because the mode turned the
# desktop's accessibility on. It is started once the switch is on: Qt 6.4 reads the switch only
# when it starts or when the accessibility bus comes up (which the mode's start brings about), not
# when it changes, and on a busy machine it read it there before the mode had turned it on.
wait_for sh -c "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled | grep -q true" || fail "the mode did not turn the desktop's accessibility on"
"$test_window" >"$work/window.log" 2>&1 &
window_pid=$!
wait_for grep -q ready "$work/window.log" || fail "the test window did not come up"
# xdotool's search ends in an error when a window goes away while it reads it: searched again.
wait_for xdotool search --name "^Janela de teste$" || fail "no test window"
window=$(xdotool search --name "^Janela de teste$" | head -1)
# The client area's top-left corner on the screen.
window_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
window_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')

# A click on the window's button: a ripple around the pointer, and the press reaches the button.
button_x=$((window_x + 100))
button_y=$((window_y + 50))
xdotool mousemove "$button_x" "$button_y"
pressed_before=$(grep -c pressed "$work/window.log" || true)
ripple_seen() {
  xdotool click 1
  "$ORBEL_CHIP_STRIP" ripple "$button_x" "$button_y"
}
wait_until ripple_seen || fail "no ripple around the click"
pressed_after=$(grep -c pressed "$work/window.log" || true)
[ "$pressed_after" -gt "$pressed_before" ] || fail "the click did not reach the window's button"

# Clicks a field of the test window and waits until it has the keyboard focus.
focus_field() {
  local before
  before=$(grep -c "^focus $3\$" "$work/window.log" || true)
  xdotool mousemove "$1" "$2" click 1
  wait_for sh -c "[ \$(grep -c '^focus $3\$' '$work/window.log') -gt $before ]" || fail "the field $3 did not get the focus"
}
# Presses Ctrl+X, types the text (which may be empty) right after and follows the chip until it
# goes: its widest in $width, once every key has come. Again, once it has gone, should the chip
# not show at all.
type_then_chip() {
  for _ in 1 2 3; do
    wait_until no_chip || fail "the chip did not fade"
    xdotool key ctrl+x
    [ -n "$1" ] && xdotool type --delay 30 "$1"
    if width=$("$ORBEL_CHIP_STRIP" widest 800); then return 0; fi
  done
  fail "no chip after Ctrl+X and typing \"$1\""
}
# The chip of the shortcut alone, and of text typed after it, in the window's text field.
text_x=$((window_x + 190)) text_y=$((window_y + 125))
focus_field "$text_x" "$text_y" Nome
type_then_chip ""
only_shortcut=$width
# The program puts its fields on the accessibility bus once the mode switched accessibility on:
# until it has, the focus is unknown and typing does not show.
typing_shows() {
  type_then_chip "segredo muito secreto"
  [ "$width" -gt "$only_shortcut" ]
}
for _ in 1 2 3 4 5; do typing_shows && break; done
[ "$width" -gt "$only_shortcut" ] || fail "typed text did not show ($width vs $only_shortcut)"
# In the password field nothing shows, not even Return or a shortcut: the shortcut pressed next,
# back in the text field, stands alone on the chip.
focus_field $((window_x + 190)) $((window_y + 185)) Senha
wait_until no_chip || fail "the chip did not fade"
xdotool type --delay 30 "senha123"
xdotool key Return BackSpace ctrl+a ctrl+x
focus_field "$text_x" "$text_y" Nome
type_then_chip ""
[ "$width" -eq "$only_shortcut" ] || fail "keys pressed in the password field showed ($width vs $only_shortcut)"

# A Tk entry with show='*' tells no accessibility tree what it is: only the shortcut shows.
/usr/bin/python3 "$tk_window" >"$work/tk.log" 2>&1 &
tk_pid=$!
wait_for grep -q ready "$work/tk.log" || fail "the Tk window did not come up"
wait_for xdotool search --name "^Senha Tk$" || fail "no Tk window"
tk=$(xdotool search --name "^Senha Tk$" | head -1)
timeout 5 xdotool windowactivate --sync "$tk"
xdotool mousemove 720 520 click 1
wait_for grep -q focus "$work/tk.log" || fail "the Tk entry did not get the focus"
type_then_chip "senha123"
[ "$width" -eq "$only_shortcut" ] || fail "typing in the Tk password entry showed ($width vs $only_shortcut)"
kill "$tk_pid"
wait "$tk_pid" 2>/dev/null || true
tk_pid=""

# A terminal, which tells the accessibility tree nothing: typed letters show.
xterm -geometry 60x8+300+450 -e cat >/dev/null 2>&1 &
xterm_pid=$!
wait_for xdotool search --class "^xterm$" || fail "no terminal window"
terminal=$(xdotool search --class "^xterm$" | head -1)
xdotool mousemove 500 520
timeout 5 xdotool windowactivate --sync "$terminal"
type_then_chip ""
terminal_shortcut=$width
type_then_chip "texto"
[ "$width" -gt "$terminal_shortcut" ] || fail "text typed in the terminal did not show ($width vs $terminal_shortcut)"

# Another program holds the whole keyboard (the helper run as $1, then ended with the signal $2),
# as a password prompt does: its letters stay hidden, shortcuts still show.
letters_hidden_while_held() {
  "$ORBEL_KEYBOARD_HELD" "$1" >"$work/hold.log" 2>&1 &
  hold_pid=$!
  wait_for grep -q held "$work/hold.log" || fail "the keyboard could not be held ($1)"
  type_then_chip "senha"
  [ "$width" -eq "$terminal_shortcut" ] || fail "letters showed while the keyboard was held ($1: $width vs $terminal_shortcut)"
  kill "-$2" "$hold_pid"
  wait "$hold_pid" 2>/dev/null || true
  hold_pid=""
  wait_for sh -c "! $ORBEL_KEYBOARD_HELD" || fail "the keyboard stayed held after $1 ended"
}
letters_hidden_while_held --hold TERM
# A prompt as ssh-askpass is: it takes the keyboard for its window, then the focus. Killed, it
# gives both back without telling the terminal: typing there shows again.
letters_hidden_while_held --prompt KILL
timeout 5 xdotool windowactivate --sync "$terminal"
type_then_chip "abc"
[ "$width" -gt "$terminal_shortcut" ] || fail "typing stayed hidden after the prompt was killed ($width vs $terminal_shortcut)"

# Accents typed with dead keys on a Brazilian keyboard: the chip holds "ácção", as the terminal
# does: as wide as "acçao", but not the same picture.
setxkbmap br
# Sends the keys (xdotool's words), and cuts the chip's strip from the screen as it was last seen
# before it went (every key come) into the file, its width in $still_width; again, once it has
# gone, should no chip come.
still_chip() {
  local file="$1"
  shift
  for _ in 1 2 3; do
    wait_until no_chip || fail "the chip did not fade"
    xdotool "$@"
    if still_width=$("$ORBEL_CHIP_STRIP" still 800 "$file"); then return 0; fi
  done
  return 1
}
still_chip "$work/plain" type --delay 30 "acçao" || fail "no steady chip for the plain letters"
plain_width=$still_width
still_chip "$work/accented" key --delay 30 dead_acute a c ccedilla dead_tilde a o ||
  fail "no steady chip for the accented letters"
[ "$still_width" -eq "$plain_width" ] || fail "dead keys showed something else than the letters ($still_width vs $plain_width)"
! cmp -s "$work/plain" "$work/accented" || fail "the accents typed with dead keys did not show"
# Letters the layout lacks, bound to spare keycodes as on-screen keyboards (and xdotool, for one
# key) do: keys at no position of ours, read from the keymap as it changed; the same chip.
xmodmap -e "keycode 8 = aacute" -e "keycode 255 = atilde"
still_chip "$work/bound" key --delay 30 aacute c ccedilla atilde o ||
  fail "no steady chip for the letters typed on bound keycodes"
cmp -s "$work/accented" "$work/bound" ||
  fail "letters typed on keycodes bound to them did not all show (width $still_width vs $plain_width)"

# A dead key then Space types the accent itself: the chip of ´ then Space under us intl is the
# chip of the apostrophe typed on its own key.
setxkbmap us
still_chip "$work/apostrophe" key apostrophe || fail "no steady chip for the apostrophe"
setxkbmap us intl
still_chip "$work/dead-space" key --delay 30 dead_acute space || fail "no steady chip for the dead key and Space"
cmp -s "$work/apostrophe" "$work/dead-space" || fail "the dead key and Space did not show the accent it types"

# The desktop without a compositor is said on the settings page; a normal start prints nothing of it.
! grep -q "sem compositor" "$work/app.log" || fail "the start printed the missing compositor"
echo "PASS"
