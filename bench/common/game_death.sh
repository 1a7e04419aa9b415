# Sourced by the bench scripts that start the game: a game that dies on its own leaves its log
# and core behind instead of going with the script's work folder.
#   allow_cores               before starting the game: core files of any size (they land in the
#                             run folder, where the kernel's "core" pattern puts them)
#   game_died PID             true when PID is gone before the script ended it
#   keep_game_remains NAME [STATUS]
#                             copies $work's logs (its *.log, the game's logfile.log) and any core
#                             into ${PQ_BENCH_KEEP:-/tmp/pq-bench-kept}/NAME-DATE-PID, writes the
#                             exit status (and its signal) there as "status" and says where
allow_cores() {
  ulimit -c unlimited 2>/dev/null || true
  local pattern
  pattern="$(cat /proc/sys/kernel/core_pattern 2>/dev/null || true)"
  # A pattern that pipes to a handler (systemd-coredump, apport) keeps the core out of the run folder.
  [[ "$pattern" != "|"* ]] || echo "cores go to the system's handler ($pattern), not to the kept folder" >&2
}

game_died() { ! kill -0 "$1" 2>/dev/null; }

# exit_status_text STATUS: "exit status 139 (SIGSEGV)" for a status a signal gave.
exit_status_text() {
  local s="$1"
  if (( s > 128 && s < 128 + 65 )); then
    echo "exit status $s (SIG$(kill -l $((s - 128)) 2>/dev/null || echo "$((s - 128))"))"
  else
    echo "exit status $s"
  fi
}

keep_game_remains() {
  local name="$1" status="${2:-}" dest
  dest="${PQ_BENCH_KEEP:-/tmp/pq-bench-kept}/$name-$(date +%Y%m%d-%H%M%S)-$$"
  mkdir -p "$dest"
  cp -a "$work"/*.log "$dest/" 2>/dev/null || true
  find "$work/home" -name 'logfile*.log' -exec cp -a {} "$dest/" \; 2>/dev/null || true
  find "$work/run" -maxdepth 1 -name 'core*' -exec mv {} "$dest/" \; 2>/dev/null || true
  local how="the game died"
  if [[ -n "$status" ]]; then
    how+=", $(exit_status_text "$status")"
    echo "$(exit_status_text "$status")" > "$dest/status"
  fi
  echo "$name: $how; its log and core are kept in $dest" >&2
}
