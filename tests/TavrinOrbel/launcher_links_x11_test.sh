#!/usr/bin/env bash
# The command as the desktop runs it with links: a link that is not a web link is refused with a
# reason and a non-zero status, and a link handed to an instance that does not answer still opens,
# in the fallback browser.
# Usage: launcher_links_x11_test.sh <path to tavrin-orbel>   (needs DISPLAY and a session bus)
set -euo pipefail
program="$1"
app_pid=""
stop_processes() {
  if [ -n "$app_pid" ]; then
    kill -CONT "$app_pid" 2>/dev/null || true
    kill -9 "$app_pid" 2>/dev/null || true
  fi
}
source "$(dirname "$0")/../support/x11-steps.sh"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS/applications" "$XDG_CONFIG_HOME/tavrin-orbel"
# Two browsers that write down the links they are given: the desktop's, and the one chosen as
# the fallback browser in the program's settings.
for browser in desktop fallback; do
  printf '#!/bin/sh\necho "$1" >>"%s"\n' "$work/links-$browser" >"$work/$browser-browser"
  chmod +x "$work/$browser-browser"
  printf '[Desktop Entry]\nType=Application\nName=Navegador %s\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n' \
    "$browser" "$work/$browser-browser" >"$XDG_DATA_DIRS/applications/$browser-browser.desktop"
done
cat >"$XDG_CONFIG_HOME/tavrin-orbel/br.com.tavrin.orbel.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>hasLaunched</key><true/>
<key>browser.fallbackBrowserPath</key><string>$XDG_DATA_DIRS/applications/fallback-browser.desktop</string>
</dict></plist>
PLIST

"$program" >>"$work/app.log" 2>&1 &
app_pid=$!
wait_for sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.NameHasOwner string:br.com.tavrin.orbel | grep -q 'boolean true'" ||
  fail "the program did not claim its instance"

# Links that are not web links: a one-line reason naming the scheme, and a non-zero status.
for link in "file:///etc/passwd" "javascript:alert(1)" "data:text/html,oi" "ftp://example.org/a" "mailto:ana@example.org"; do
  status=0
  timeout 20 "$program" "$link" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -ne 0 ] || fail "the refused link $link ended with status 0"
  [ "$status" -ne 124 ] || fail "the refused link $link did not end"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "the refusal of $link is not one line: $(cat "$work/err")"
  grep -qF "(${link%%:*}:)" "$work/err" || fail "the refusal of $link does not name its scheme: $(cat "$work/err")"
done
kill -0 "$app_pid" || fail "a refused link ended the running instance"

# The instance hangs: the link opens in the fallback browser, and the command says so.
kill -STOP "$app_pid"
link="https://example.org/enquanto-parado"
status=0
timeout 60 "$program" "$link" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "a link given to a hung instance ended with status $status: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the hand-over's failure is not told in one line: $(cat "$work/err")"
grep -q "navegador reserva" "$work/err" || fail "the command did not say the link opens in the fallback browser"
wait_for grep -qxF "$link" "$work/links-fallback" || fail "the link did not reach the fallback browser"
[ ! -e "$work/links-desktop" ] || fail "the link went to the desktop's browser: $(cat "$work/links-desktop")"
kill -CONT "$app_pid"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the instance ended with status $status"
echo "launcher links X11 test passed"
