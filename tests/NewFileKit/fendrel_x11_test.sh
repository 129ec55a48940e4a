#!/usr/bin/env bash
# The file manager's extension against the real program: the program publishes its templates on
# the session bus, the extension (loaded with Nautilus's own introspection data) shows them and
# asks for a file, and a request naming a path is refused and logged.
# Usage: fendrel_x11_test.sh <tavrin-orbel> <fendrel.py> <driver.py>   (needs DISPLAY and a session bus)
set -euo pipefail
program="$1"
extension="$2"
driver="$3"
app_pid=""
stop_processes() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
}
source "$(dirname "$0")/../support/x11-steps.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/tavrin-orbel" "$work/scratch"
# Only the new-file tool runs.
extra_settings='<key>hasLaunched</key><true/>' only_tools_enabled newfile

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
/usr/bin/python3 "$driver" "$extension" "$work/scratch" >>"$work/steps.log" 2>&1 || fail "the extension's road failed"
grep -q "pedido do gerenciador de arquivos recusado" "$work/app.log" || fail "the refused requests were not logged"
