#!/usr/bin/env bash
# The link router for real: two fake browsers installed as desktop entries in a scratch home,
# the router made the desktop's browser from its status menu, then links opened with xdg-open
# reach it and go to the right browser and profile, or to the prompt at the pointer.
# Usage: browser_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY, a window manager and a session bus)
# With ORBEL_SHOTS set to a folder, the prompt is photographed there.
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/share"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS/applications"

# Each fake browser writes down its arguments, one per line, then a blank line.
for browser in google-chrome firefox; do
  cat >"$work/$browser" <<FAKE
#!/bin/sh
{ printf '%s\n' "\$@"; echo; } >>"$work/$browser.args"
FAKE
  chmod +x "$work/$browser"
  cat >"$XDG_DATA_DIRS/applications/$browser.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Fake $browser
Exec=$work/$browser %U
MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;
ENTRY
done
xdg-mime default firefox.desktop x-scheme-handler/http
xdg-mime default firefox.desktop x-scheme-handler/https
[ "$(xdg-settings get default-web-browser)" = "firefox.desktop" ] || fail "the scratch home's browser is not Firefox"

# The router's state: Chrome's "Profile 1" first, then Firefox; links that contain "intranet"
# go to the profile; other links ask among all.
chrome_id="11111111-1111-1111-1111-111111111111"
firefox_id="22222222-2222-2222-2222-222222222222"
state=$(printf '{"targets":[{"id":"%s","appPath":"%s","profile":"Profile 1","label":"Chrome · Profile 1"},{"id":"%s","appPath":"%s","label":"Firefox"}],"rules":[{"id":"33333333-3333-3333-3333-333333333333","kind":"urlContains","value":"intranet","targetID":"%s","enabled":true}],"behavior":"askAll","optionAlwaysAsks":true,"recent":[]}' \
  "$chrome_id" "$XDG_DATA_DIRS/applications/google-chrome.desktop" "$firefox_id" \
  "$XDG_DATA_DIRS/applications/firefox.desktop" "$chrome_id")
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.browser.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>state</key><data>$(printf '%s' "$state" | base64 -w0)</data></dict></plist>
PLIST

# Only the router shows items in the status menu, so its first item is the menu's first.
only_tools_enabled browser

visible_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }

# Opens the link and waits for its prompt.
prompt_for() {
  timeout 20 xdg-open "$1" || fail "xdg-open failed"
  wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "no prompt for $1"
  # Keys are typed once the prompt has the keyboard; before, they would reach the window that had it.
  wait_for sh -c "xdotool search --onlyvisible --pid $app_pid | grep -qx \"\$(xdotool getwindowfocus)\"" \
    || fail "the prompt for $1 did not get the keyboard"
}
prompt_closed() {
  wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "the prompt stayed open $1"
}

trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_for xdotool search --class trayer || fail "the tray host did not start"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for sh -c "xwininfo -tree -root | grep -qi 'tavrin'" || fail "no status icon in the tray"
close_first_settings_window

# The status menu's first item, while we are not the default, makes us the default.
wait_for_tray_icon_at 1428 12 || fail "the status icon did not come to the tray's right end"
before=$(visible_windows)
timeout 5 xdotool mousemove 1428 12 click 3
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "a right click did not open the menu"
wait_for_keyboard_taken || fail "the menu did not take the keyboard"
timeout 5 xdotool key Down Return
wait_for sh -c '[ "$(xdg-settings get default-web-browser)" = "br.com.tavrin.orbel.desktop" ]' \
  || fail "making the router the default did not change xdg-settings"
grep -qx "Exec=$program %U" "$XDG_DATA_HOME/applications/br.com.tavrin.orbel.desktop" \
  || fail "our desktop entry does not start this program"

# A link the rule claims opens in Chrome's profile, as a new instance.
timeout 20 xdg-open "https://intranet.example/a" || fail "xdg-open failed"
wait_for grep -q "^https://intranet.example/a$" "$work/google-chrome.args" || fail "the rule's link did not reach Chrome"
[ "$(head -2 "$work/google-chrome.args")" = "$(printf -- '--profile-directory=Profile 1\nhttps://intranet.example/a')" ] \
  || fail "Chrome was not given the profile folder before the link: $(cat "$work/google-chrome.args")"
[ ! -s "$work/firefox.args" ] || fail "Firefox got a link no one sent it"

# With no rule the prompt opens at the pointer; Return opens the first choice.
timeout 5 xdotool mousemove 500 400
before=$(visible_windows)
prompt_for "https://example.org/b"
prompt=""
for window in $(xdotool search --onlyvisible --pid "$app_pid"); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ "$X" -le 500 ] && [ $((X + WIDTH)) -ge 500 ] && [ "$Y" -le 400 ] && [ $((Y + HEIGHT)) -ge 400 ] && [ "$WIDTH" -lt 400 ]; then
    prompt="$window"
  fi
done
[ -n "$prompt" ] || fail "the prompt is not under the pointer"
if [ -n "${ORBEL_SHOTS:-}" ]; then
  mkdir -p "$ORBEL_SHOTS"
  import -window root -crop "$((WIDTH + 80))x$((HEIGHT + 80))+$((X - 40))+$((Y - 40))" "$ORBEL_SHOTS/prompt.png"
fi
timeout 5 xdotool key Return
wait_for grep -q "^https://example.org/b$" "$work/google-chrome.args" || fail "Return did not open the first choice"
prompt_closed "after Return"

# Ctrl+C puts the link on the clipboard and closes the prompt; no browser gets it.
prompt_for "https://example.org/copied?x=1"
timeout 5 xdotool key ctrl+c
wait_for sh -c '[ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "https://example.org/copied?x=1" ]' \
  || fail "Ctrl+C did not put the link on the clipboard: $(timeout 5 xclip -o -selection clipboard 2>&1 || true)"
prompt_closed "after Ctrl+C"
! grep -q "copied" "$work/google-chrome.args" "$work/firefox.args" 2>/dev/null || fail "a copied link was opened"

# A number key picks that choice: 2 is Firefox.
prompt_for "https://example.org/two"
timeout 5 xdotool key 2
wait_for grep -q "^https://example.org/two$" "$work/firefox.args" || fail "the 2 key did not open the second choice"
prompt_closed "after the 2 key"

# With NumLock on, the keypad's digits choose like the others: KP_2 is Firefox.
timeout 5 xdotool key Num_Lock
prompt_for "https://example.org/keypad"
timeout 5 xdotool key KP_2
wait_for grep -q "^https://example.org/keypad$" "$work/firefox.args" || fail "KP_2 did not open the second choice"
prompt_closed "after KP_2"
timeout 5 xdotool key Num_Lock

# A second link that arrives while the prompt is open is asked about next: 1 opens the first link
# in Chrome, then 2 opens the second in Firefox. Neither is lost.
prompt_for "https://example.org/first-of-two"
timeout 20 xdg-open "https://example.org/second-of-two" || fail "xdg-open failed"
timeout 5 xdotool key 1
wait_for grep -q "^https://example.org/first-of-two$" "$work/google-chrome.args" \
  || fail "the first of two links did not open with the 1 key"
# The second link is asked about next, in a prompt that has the keyboard.
wait_for sh -c "xdotool search --onlyvisible --pid $app_pid | grep -qx \"\$(xdotool getwindowfocus)\"" \
  || fail "the second of two links got no prompt with the keyboard"
timeout 5 xdotool key 2
# While the first link's browser starts, openbox can take the keyboard from the prompt for a moment
# (focus reverts to the pointer root, then comes back); a key typed in that moment reaches no one.
# The prompt still has the second link and the keyboard back, so 2 typed again must open it.
if ! wait_for grep -q "^https://example.org/second-of-two$" "$work/firefox.args"; then
  wait_for sh -c "xdotool search --onlyvisible --pid $app_pid | grep -qx \"\$(xdotool getwindowfocus)\"" \
    || fail "the prompt for the second of two links lost the keyboard"
  timeout 5 xdotool key 2
fi
wait_for grep -q "^https://example.org/second-of-two$" "$work/firefox.args" \
  || fail "the second of two links did not open with the 2 key: $(cat "$work/firefox.args" 2>/dev/null)"
prompt_closed "after both links"

# Esc, and a click in another window, close the prompt and open nothing.
prompt_for "https://example.org/escaped"
timeout 5 xdotool key Escape
prompt_closed "after Esc"
prompt_for "https://example.org/clicked"
timeout 5 xdotool mousemove 60 840 click 1
prompt_closed "after a click elsewhere"
! grep -q "escaped\|clicked" "$work/google-chrome.args" "$work/firefox.args" 2>/dev/null || fail "a dismissed link was opened"
echo "browser X11 test passed"
