# Shared steps of the end-to-end scripts (sourced).

# prepare_run SCRAMBLE_TOOL ROOT [SETTINGS_TEXT]: makes $work with a run folder whose data/ is
# the built data set and a save folder ($save), seeded with a scrambled "settings.txt" when a
# settings text is given. Needs a display.
prepare_run() {
  local scramble="$1" root="$2" seed="${3:-}"
  [[ -n "${DISPLAY:-}" ]] || { echo "no display; run under xvfb-run"; exit 1; }
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  save="$work/home/Fernhollow/pebblequest"
  mkdir -p "$work/run" "$save"
  if [[ -d "$root/data" ]]; then ln -s "$root/data" "$work/run/data"; else mkdir "$work/run/data"; fi
  if [[ -n "$seed" ]]; then
    printf '%s\n' "$seed" > "$work/seed.txt"
    "$scramble" "$work/seed.txt" "$save/settings.txt"
  fi
}

# wait_for_window PID: sets $win to the game's visible window, or fails.
wait_for_window() {
  local pid="$1"
  win=""
  for _ in $(seq 1 300); do
    win="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
    [[ -n "$win" ]] && return 0
    sleep 0.1
  done
  echo "no window appeared"; cat "$work/out.log" 2>/dev/null; kill -9 "$pid" 2>/dev/null || true; exit 1
}

# wait_log PATTERN [COUNT]: until $log holds COUNT lines matching PATTERN (default 1); on a
# timeout prints the log, kills $pid and fails.
wait_log() {
  local want="${2:-1}"
  for _ in $(seq 1 600); do
    (( $(grep -c -- "$1" "$log" 2>/dev/null || true) >= want )) && return 0
    sleep 0.05
  done
  echo "log never showed: $1"; cat "$log"; kill -9 "$pid" 2>/dev/null || true; exit 1
}
