# Steps shared by the scripts that drive the real program on an X server. Sourced after
# `set -euo pipefail` by a script that defines `stop_processes` (run at exit). Gives $work (a
# scratch folder, removed at exit), `fail`, `wait_for`, and traces every step to a file that is
# shown when something fails; the program's output is expected in "$work/app.log".
work="$(mktemp -d)"
failed=""
show_logs() {
  [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log" >&2
  [ -f "$work/steps.log" ] && tail -20 "$work/steps.log" | sed 's/^/  step: /' >&2
  return 0
}
cleanup() {
  local status=$?
  # Tidying up never decides the result: under set -e a failing command here would turn a
  # passed test into a failed one.
  set +e
  # A step that failed without saying so (set -e) still shows where it stopped.
  if [ "$status" -ne 0 ] && [ -z "$failed" ]; then
    echo "FAIL: a step ended with status $status" >&2
    show_logs
  fi
  # Built with UndefinedBehaviorSanitizer (scripts/sanitize), the program writes its reports to its
  # own output, which goes with the scratch folder.
  if grep -q "runtime error: " "$work/app.log" 2>/dev/null; then
    echo "FAIL: the program reported undefined behaviour" >&2
    [ "$status" -ne 0 ] || show_logs
    status=1
  fi
  stop_processes
  # A program just told to stop may still be writing its settings into the scratch folder.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$work" 2>/dev/null && break
    sleep 0.2
  done
  exit "$status"
}
trap cleanup EXIT
fail() {
  failed=1
  echo "FAIL: $*" >&2
  show_logs
  exit 1
}
exec 9>"$work/steps.log"
BASH_XTRACEFD=9
set -x

# Waits up to ~10 s for a command to succeed.
wait_for() {
  for _ in $(seq 1 100); do
    if timeout 5 "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# wait_for for a script's own functions (each of their calls has its own deadline).
wait_until() {
  for _ in $(seq 1 100); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Stops the program (pid $1) as a logout does and waits until it has gone. For a script that runs
# inside an X server of its own, which goes as soon as the script ends: a program still quitting
# then loses its connection, and Qt ends it on the spot, its threads and services left standing.
# SIGKILL when it has not gone after ~30 s.
end_program() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 1 300); do
    # Ended, whether or not the shell has collected it yet.
    [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = "Z" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Whether SIGTERM is in a process's mask of that name (SigCgt: caught, SigBlk: blocked), once the
# process runs our command or program (not the shell that is about to start it).
sigterm_in() {
  local mask
  case "$(readlink "/proc/$2/exe" 2>/dev/null)" in */tavrin-orbel | */tavrin-orbel-app) ;; *) return 1 ;; esac
  mask=$(awk -v field="$1:" '$1 == field {print $2}' "/proc/$2/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}

# Waits until a window of the program holds the keyboard, so keys typed next reach it.
wait_for_keyboard_taken() {
  wait_for "${ORBEL_KEYBOARD_HELD:?the keyboard-held program}"
}

# Starts a tray host and the program (its pid in $app_pid, $tray_pid for the tray), waits for its
# status icon, and closes the settings window a first launch opens.
start_in_tray() {
  trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
  tray_pid=$!
  wait_for xdotool search --class trayer || fail "the tray host did not start"
  "$1" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for sh -c "xwininfo -tree -root | grep -qi 'tavrin'" || fail "no status icon in the tray"
  close_first_settings_window
}

# Waits for the settings window a first launch opens and closes it with Ctrl+W. The key goes to
# the focus, not to the window named: xdotool asks a named window's properties again after each
# key, and the window closed by it may already be gone (BadWindow).
close_first_settings_window() {
  wait_for xdotool search --onlyvisible --name "^Tavrin Orbel$" || fail "the first launch did not open the settings window"
  local settings
  settings=$(xdotool search --onlyvisible --name "^Tavrin Orbel$" | head -1)
  timeout 5 xdotool windowactivate --sync "$settings"
  timeout 5 xdotool key ctrl+w
  wait_for sh -c "! xdotool search --onlyvisible --name '^Tavrin Orbel$'" || fail "Ctrl+W did not close the settings window"
}

# Cuts the 2880 × 900 screen into two 1440 × 900 RandR monitors side by side, the left one
# holding the screen's output.
split_into_two_monitors() {
  [ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" = "2880x900" ] || fail "the test needs a 2880x900 screen"
  xrandr --setmonitor right 1440/381x900/238+1440+0 none >/dev/null
  xrandr --setmonitor left 1440/381x900/238+0+0 screen >/dev/null
  [ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || fail "the screen was not cut into two monitors"
}

# Writes the application's settings with only the named tools switched on (the others are on by
# default), so no other shortcut, grab or status-menu entry is in the way; `extra_settings` in the
# caller's environment adds entries of its own to the same dictionary.
only_tools_enabled() {
  local flags="" tool
  for tool in vistrel ambrix spaces awake halvex newfile colorpicker browser windows presentation; do
    [[ " $* " == *" $tool "* ]] || flags="$flags<key>enabled.$tool</key><false/>"
  done
  mkdir -p "$XDG_CONFIG_HOME/tavrin-orbel"
  cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>$flags${extra_settings:-}</dict></plist>
PLIST
}

# For a script that replaced the shared window manager with an openbox of its own (pid $1): ends
# that one and starts openbox as the suite's X server had it, waiting until it is up, so the
# suites after this one still run under a window manager.
restore_window_manager() {
  local own="$1" before
  [ -n "$own" ] || return 0
  before=$(window_manager_check)
  kill "$own" 2>/dev/null || true
  openbox --replace >/dev/null 2>&1 &
  wait_until window_manager_replaced "$before" || true
}

# Replaces the running window manager with an openbox under the configuration file $1 (its pid in
# $wm_pid) and waits until it has taken over.
replace_window_manager() {
  local before
  before=$(window_manager_check)
  openbox --replace --config-file "$1" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_until window_manager_replaced "$before" || fail "openbox did not take over with $1"
}

# The window through which the running window manager names itself on the root window.
window_manager_check() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $NF}'; }
# Whether a window manager other than the one that named itself through $1 now runs.
window_manager_replaced() {
  local now
  now=$(window_manager_check)
  [ -n "$now" ] && [ "$now" != "$1" ]
}

# The id of our status icon's window in the tray, waiting up to ~10 s for it. xwininfo ends with an
# error when a window goes away while it walks the tree; the tree is then read again. awk reads to
# the end: stopping early would end xwininfo with SIGPIPE under pipefail.
our_tray_icon() {
  local id
  for _ in $(seq 1 100); do
    if id=$(xwininfo -root -tree 2>/dev/null |
      awk '/"Tavrin Orbel"\)  22x22/ && !found {print $1; found=1} END {exit !found}'); then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Whether window $1 covers the point $2,$3 of the screen.
window_covers() {
  xwininfo -id "$1" 2>/dev/null | awk -v px="$2" -v py="$3" '/Absolute upper-left X:/ {x = $NF}
    /Absolute upper-left Y:/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {exit !(w > 0 && px >= x && px < x + w && py >= y && py < y + h)}'
}
# Waits up to ~10 s until our status icon covers the point $1,$2. Once docked the icon still moves:
# the tray lays it out, and the window manager then moves the tray as it grows to hold it.
wait_for_tray_icon_at() {
  local icon
  icon=$(our_tray_icon) || return 1
  wait_until window_covers "$icon" "$1" "$2"
}

# A window's frame as "x y w h", its window manager's decorations included.
frame_of() {
  local id="$1" info x y w h extents l r t b
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X:/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $NF}' <<<"$info")
  w=$(awk '/Width:/ {print $NF}' <<<"$info")
  h=$(awk '/Height:/ {print $NF}' <<<"$info")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
wait_for_frame() {
  for _ in $(seq 1 100); do
    [ "$(frame_of "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# Whether the window manager has the window maximised both ways.
maximized() { xprop -id "$1" _NET_WM_STATE | grep -q "MAXIMIZED_VERT.*MAXIMIZED_HORZ\|MAXIMIZED_HORZ.*MAXIMIZED_VERT"; }

# Toggles the window's maximised state as a user does: a double click on its title bar.
double_click_title() {
  local x y w h top
  read -r x y w h <<<"$(frame_of "$1")"
  top=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f3)
  xdotool mousemove $((x + w / 2)) $((y + top / 2)) click --repeat 2 --delay 80 1
}

# Starts the snap test program ($1) with its window (pid in $window_pid, id in $window) and waits
# until the window manager has framed it.
start_snap_test_window() {
  "$1" snap-test-window >"$work/window.log" 2>&1 &
  window_pid=$!
  wait_for xdotool search --onlyvisible --name "^snap-test-window$" || fail "the test window did not show"
  window=$(xdotool search --onlyvisible --name "^snap-test-window$" | head -1)
  wait_for sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q '='" || fail "openbox did not frame the test window"
}
