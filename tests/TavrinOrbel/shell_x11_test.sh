#!/usr/bin/env bash
# Drives the real program on an X server with a tray host: the status icon, the panel (also
# over another program, which stays active), hiding, the menu, quitting, and a second launch
# handing its link to the running instance.
# Usage: shell_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY, a window manager and a session bus)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
other_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/share"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS/applications"
# A browser that only writes down the links it is given.
cat >"$work/fake-browser" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$work/links"
SCRIPT
chmod +x "$work/fake-browser"
cat >"$XDG_DATA_DIRS/applications/fake-browser.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Navegador de teste
Exec=$work/fake-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
ENTRY

# The disk and keep-awake tools' own status icons would sit beside ours in the tray, in whichever
# order they dock: both stay off here, so ours is the only icon.
mkdir -p "$XDG_CONFIG_HOME/tavrin-orbel"
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>enabled.halvex</key><false/><key>enabled.awake</key><false/></dict></plist>
PLIST

visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }

trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_for xdotool search --class trayer || fail "the tray host did not start"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
# The status icon docks into the tray host.
wait_for sh -c "xwininfo -tree -root | grep -qi 'tavrin'" || fail "no status icon in the tray"
# The first launch opens the settings window; Ctrl+W (the main menu's "Fechar") closes it.
close_first_settings_window
# The icon is the only one in a tray aligned to the top right corner of the 1440-point screen.
icon_x=1428
icon_y=12
wait_for_tray_icon_at "$icon_x" "$icon_y" || fail "the status icon did not come to the tray's right end"
before=$(visible_windows)

timeout 5 xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "a click did not open the panel"
wait_for_keyboard_taken || fail "the panel did not take the keyboard"
timeout 5 xdotool key Escape
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "Escape did not close the panel"

# A click anywhere else closes it too (the click is only watched, never taken).
timeout 5 xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "the panel did not open again"
timeout 5 xdotool mousemove 200 800 click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "a click elsewhere did not close the panel"

# Two real clicks on the icon: the first opens the panel, the second closes it.
timeout 5 xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "the first click on the icon did not open the panel"
timeout 5 xdotool click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "a second click on the icon did not close the panel"

# With another program in front, the panel takes the keys but that program stays active.
xmessage -geometry +300+300 "outro programa" >/dev/null 2>&1 &
other_pid=$!
wait_for xdotool search --onlyvisible --classname "^xmessage$" || fail "xmessage did not start"
other=$(xdotool search --onlyvisible --classname "^xmessage$" | head -1)
timeout 5 xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "xmessage did not become the active window"
timeout 5 xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "the panel did not open over another program"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "opening the panel took the active window from xmessage"
wait_for_keyboard_taken || fail "the panel did not take the keyboard over another program"
timeout 5 xdotool key Escape
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "Escape did not close the panel over another program"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "xmessage lost the active window"
kill "$other_pid"

# "Ocultar" (Ctrl+H) hides the settings window; the status icon's window stays mapped.
tray_icon=$(our_tray_icon) || fail "no window of ours in the tray"
timeout 20 "$program" >>"$work/app.log" 2>&1 || fail "the reopening launch failed or hung"
wait_for xdotool search --onlyvisible --name "^Tavrin Orbel$" || fail "reopening did not show the settings window"
settings=$(xdotool search --onlyvisible --name "^Tavrin Orbel$" | head -1)
timeout 5 xdotool windowactivate --sync "$settings"
timeout 5 xdotool key ctrl+h
wait_for sh -c "! xdotool search --onlyvisible --name '^Tavrin Orbel$'" || fail "Ctrl+H did not hide the settings window"
xwininfo -id "$tray_icon" | grep -q "Map State: IsViewable" || fail "Ctrl+H hid the status icon's window"

# A second launch hands its link over and ends at once, without building the program: it does
# not even need the X server that every window, status icon and tool of ours needs.
env -u DISPLAY timeout 20 "$program" "https://example.org/segunda" >>"$work/app.log" 2>&1 \
  || fail "the second launch failed or hung (did it start the program instead of handing over?)"
wait_for grep -q "https://example.org/segunda" "$work/links" || fail "the link did not reach the fallback browser"
kill -0 "$app_pid" || fail "the first instance ended"

# A right click opens the menu: a window that was not shown before the click (counting windows
# would miss it when one of ours shown earlier has gone meanwhile); its last item quits.
shown_before=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort)
new_window() { comm -13 <(echo "$shown_before") <(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort) | head -1; }
timeout 5 xdotool mousemove "$icon_x" "$icon_y" click 3
for _ in $(seq 1 100); do [ -n "$(new_window)" ] && break; sleep 0.1; done
[ -n "$(new_window)" ] || fail "a right click did not open the menu: $(xdotool getmouselocation --shell | tr '\n' ' ') VISIBLE: $(for w in $(xdotool search --onlyvisible --pid $app_pid); do echo "$w $(xdotool getwindowname $w) $(xdotool getwindowgeometry $w | tr '\n' ' ')"; done) BEFORE: $shown_before ICON: $icon_x $icon_y"
wait_for_keyboard_taken || fail "the menu did not take the keyboard"
timeout 5 xdotool key Up Return
wait_for sh -c "! kill -0 $app_pid" || fail "choosing the quit item did not end the program"
app_pid=""
echo "shell X11 test passed"
