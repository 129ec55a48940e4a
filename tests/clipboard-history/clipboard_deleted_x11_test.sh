#!/usr/bin/env bash
# A text another program (xclip) copied is deleted in the history panel (Ctrl+Backspace); the
# program quits and starts again while the text is still on the clipboard: it is not brought
# back, and no file the program keeps holds the text.
# Usage: clipboard_deleted_x11_test.sh <path to tavrin-orbel>
#   (needs DISPLAY, a window manager, a session bus and ORBEL_KEYBOARD_HELD)
set -euo pipefail
program="$1"
app_pid=""
copier_pids=()
stop_processes() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  for pid in "${copier_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
source "$(dirname "$0")/../support/x11-steps.sh"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
only_tools_enabled ambrix
secret='s3nh@-copiada-sem-aviso'

copy_text() {
  printf '%s' "$1" | xclip -selection clipboard -quiet -i >/dev/null 2>&1 &
  copier_pids+=($!)
}
# A command for wait_for (which runs no shell function): the history on disk holds $1.
holds() { echo "find '$XDG_DATA_HOME' -name history.json -path '*Ambrix*' -exec grep -q -- '$1' {} +"; }
start_program() {
  "$program" >>"$work/app.log" 2>&1 &
  app_pid=$!
}
quit_program() {
  kill -TERM "$app_pid"
  wait "$app_pid" || fail "the program did not quit cleanly"
  app_pid=""
}

start_program
copy_text "$secret"
wait_for sh -c "$(holds "$secret")" || fail "the copy was never recorded"
# The first launch's settings window shows once every tool is up, its shortcut taken.
wait_for xdotool search --onlyvisible --name "^Tavrin Orbel$" || fail "the first launch showed no settings window"

timeout 5 xdotool key super+shift+v
wait_for_keyboard_taken || fail "the history panel did not take the keyboard"
timeout 5 xdotool key ctrl+BackSpace
wait_for sh -c "! $(holds "$secret")" ||
  fail "Ctrl+Backspace did not delete the entry"
timeout 5 xdotool key Escape
quit_program

# The text is still on the clipboard when the program starts again. Once its history panel
# opens, the tool is up and has asked for the clipboard's content; a copy made after that is
# recorded after that reading, so once it is there the reading has been decided.
start_program
# The shortcut is pressed again only while the keyboard is still free: the tool may not be up yet.
wait_for sh -c "$ORBEL_KEYBOARD_HELD || { xdotool key super+shift+v; false; }" || fail "the history panel did not open after the start"
timeout 5 xdotool key Escape
wait_for sh -c "! $ORBEL_KEYBOARD_HELD" || fail "Escape did not close the panel"
copy_text "copia-depois-do-inicio"
wait_for sh -c "$(holds copia-depois-do-inicio)" || fail "the copy after the start was never recorded"
! sh -c "$(holds "$secret")" || fail "the deleted text came back at the start"
if grep -rqF -- "$secret" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"; then
  fail "a stored file holds the deleted text: $(grep -rlF -- "$secret" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME")"
fi
echo "clipboard deleted-entry X11 test passed"
