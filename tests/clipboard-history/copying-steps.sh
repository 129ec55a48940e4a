# Steps shared by the scripts that copy texts with xclip while the real program starts and dies.
# Sourced after tests/support/x11-steps.sh, which gives "$work".

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Copies "copia-<n>" for n from $1, $2 of them, one every 0.2 s; each line of "$work/copies":
# n, the time in ms once xclip is started, xclip's pid, the time in ms before it was started (the
# copy cannot be made earlier).
copy_texts() {
  local n before
  for n in $(seq "$1" $(($1 + $2 - 1))); do
    before=$(now_ms)
    printf 'copia-%03d' "$n" | xclip -selection clipboard -quiet -i >/dev/null 2>&1 &
    echo "$n $(now_ms) $! $before" >>"$work/copies"
    sleep 0.2
  done
}

# Each xclip ends once the next one owns the clipboard; the last one is ended here.
stop_copying() {
  if [ -f "$work/copies" ]; then
    awk '{print $3}' "$work/copies" | xargs -r kill 2>/dev/null || true
  fi
}
