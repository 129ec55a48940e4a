#!/usr/bin/env bash
# The screenshot tool of the real program beside a tray host: a capture leaves the status icon
# mapped at its size, the varal's cards keep clear of the icon and under its menu (two of them or
# twenty), and a long varal leaves the file shelf's tab within reach.
# Usage: screenshot_desktop_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY, a window manager and a session bus)
set -euo pipefail
program="$1"
app_pid=""
tray_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$work/shelved"
plist_head='<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">'
# Only the screenshot tool runs.
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
$plist_head
<plist version="1.0"><dict>$(for id in ambrix spaces awake halvex newfile colorpicker browser windows presentation; do
  echo "<key>enabled.$id</key><false/>"; done)</dict></plist>
PLIST
# Three files on the shelf, so its tab shows at the right edge; captures go to the varal only.
shelved=""
for name in um dois tres; do
  echo "$name" >"$work/shelved/$name.txt"
  shelved="$shelved<string>$work/shelved/$name.txt</string>"
done
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.vistrel.plist" <<PLIST
$plist_head
<plist version="1.0"><dict><key>hasCompletedOnboarding</key><true/><key>playSound</key><false/>
<key>shelfFiles</key><array>$shelved</array><key>varalLifetime</key><integer>0</integer>
<key>varalMaxItems</key><integer>20</integer></dict></plist>
PLIST

read -r screen_w screen_h < <(xdotool getdisplaygeometry)
app_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true; }
# "x y w h" of a window, in root pixels.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
# The varal's cards: our shown windows as wide as a card's panel. The sizes come from one walk of
# the window tree: a query a window costs seconds a capture on a loaded machine once twenty cards
# show. The walk ends with an error when a window goes away meanwhile; it is then made again.
cards() {
  local shown tree
  shown=$(app_windows | xargs -r printf '0x%x\n')
  [ -n "$shown" ] || return 0
  for _ in 1 2 3 4 5; do tree=$(xwininfo -root -tree 2>/dev/null) && break; done
  awk -v shown="$shown" 'BEGIN { n = split(shown, ids, "\n"); for (i = 1; i <= n; i++) ours[ids[i]] = 1 }
    ($1 in ours) && / 254x[0-9]+\+/ { print $1 }' <<<"$tree"
}
card_count() { cards | wc -l; }
# How many cards showed at the last count; the varal starts empty and its cards stay.
card_total=0
cards_above() {
  card_total=$(card_count)
  [ "$card_total" -gt "$1" ]
}
overlaps() { # x y w h of two rectangles
  [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}
# Each walk of the window tree costs seconds on a loaded machine: the count is not taken again
# before the next capture.
capture_screen() {
  local before=$card_total
  timeout 5 xdotool key ctrl+shift+3
  wait_until cards_above "$before" || fail "Ctrl+Shift+3 put no new card on the varal"
}

# A tray host that reserves no room, as trayer does by default.
trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
tray_pid=$!
wait_for xdotool search --class trayer || fail "the tray host did not start"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
tray_icon=$(our_tray_icon) || fail "no status icon in the tray"
# The first launch opens the settings window; Ctrl+W closes it.
close_first_settings_window

# A capture freezes the screen; the status icon stays in its tray, mapped and at its size.
for round in 1 2; do
  capture_screen
  xwininfo -id "$tray_icon" | grep -q "Map State: IsViewable" || fail "capture $round unmapped the status icon"
  read -r _ _ icon_w icon_h < <(geometry_of "$tray_icon")
  [ "$icon_w" = 22 ] && [ "$icon_h" = 22 ] || fail "after capture $round the status icon is ${icon_w}x${icon_h}"
done
read -r icon_x icon_y icon_w icon_h < <(geometry_of "$tray_icon")

# No card lies over the icon: a click on its lower half opens the panel, not a capture.
for card in $(cards); do
  read -r x y w h < <(geometry_of "$card")
  overlaps "$x" "$y" "$w" "$h" "$icon_x" "$icon_y" "$icon_w" "$icon_h" && fail "a card ($x,$y ${w}x$h) lies over the status icon"
done
before=$(app_windows | wc -l)
timeout 5 xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h - 3)) click 1
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -gt $before ]" || fail "a click on the icon's lower half did not open the panel"
xdotool search --onlyvisible --name "^Editar captura" >/dev/null 2>&1 && fail "the click opened a capture's editor"
# Escape reaches the panel once it holds the keyboard, which it takes when it is mapped.
wait_for_keyboard_taken || fail "the panel did not take the keyboard"
timeout 5 xdotool key Escape
wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $before ]" || fail "Escape did not close the panel"

# The status menu opens above the cards, however many there are.
# The menu is a window that was not shown before the click (counting windows would miss it when a
# toast of ours fades meanwhile).
menu_opens_above_the_cards() {
  local shown_before menu stacking menu_place above
  shown_before=$(app_windows | sort)
  new_window() { comm -13 <(echo "$shown_before") <(app_windows | sort) | head -1; }
  # On a loaded server a right click can reach no one (a grab of ours still being let go): it is
  # made again while no menu has come.
  for _ in 1 2 3; do
    timeout 5 xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
    for _ in $(seq 1 30); do [ -n "$(new_window)" ] && break; sleep 0.1; done
    [ -n "$(new_window)" ] && break
  done
  menu=$(new_window)
  [ -n "$menu" ] || fail "a right click did not open the menu; shown: $(app_windows | tr '\n' ' ')"
  # Children of the root, top first: the menu comes before every card, also once the cards have
  # had time to move.
  for look in 1 2; do
    [ "$look" = 2 ] && sleep 1
    stacking=$(xwininfo -root -children | awk '/^ +0x/ {print $1}')
    menu_place=$(echo "$stacking" | grep -n "^$(printf '0x%x' "$menu")\$" | cut -d: -f1)
    [ -n "$menu_place" ] || fail "the menu is not a child of the root window"
    # The cards listed before the menu, in one pass.
    above=$(head -n "$menu_place" <<<"$stacking" | grep -Fx -f <(cards) || true)
    [ -z "$above" ] || fail "a card lies above the status menu ($(card_count) cards)"
  done
  timeout 5 xdotool key Escape
  wait_for sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le $(echo "$shown_before" | wc -l) ]" || fail "Escape did not close the menu"
}
menu_opens_above_the_cards

# Eight captures leave the shelf's tab free at the right edge.
while [ "$card_total" -lt 8 ]; do capture_screen; done
shelf=""
for window in $(app_windows); do
  read -r x y w h < <(geometry_of "$window")
  [ "$w" = 250 ] && shelf="$window"
done
[ -n "$shelf" ] || fail "the shelf with three files does not show"
read -r shelf_x shelf_y shelf_w shelf_h < <(geometry_of "$shelf")
tab_x=$((screen_w - 20))
tab_y=$((shelf_y + shelf_h / 2))
for card in $(cards); do
  read -r x y w h < <(geometry_of "$card")
  overlaps "$x" "$y" "$w" "$h" "$tab_x" "$tab_y" 1 1 && fail "a card ($x,$y ${w}x$h) covers the shelf's tab at $tab_x,$tab_y"
done
# Hovering the tab slides the shelf out.
timeout 5 xdotool mousemove "$tab_x" "$tab_y"
wait_for sh -c "xwininfo -id $shelf | awk '/Absolute upper-left X/ {exit !(\$NF < $shelf_x)}'" || fail "hovering the shelf's tab did not slide it out"
timeout 5 xdotool mousemove $((screen_w / 2)) $((screen_h / 2))

# Twenty cards run down the whole edge, under the menu's column too.
while [ "$card_total" -lt 20 ]; do capture_screen; done
menu_opens_above_the_cards
echo "screenshot desktop X11 test passed"
