# Sourced by the bench scripts that start the game: a game that dies on its own leaves its log
# and core behind instead of going with the script's work folder.
#   allow_cores               before starting the game: core files of any size (they land in the
#                             run folder, where the kernel's "core" pattern puts them)
#   game_died PID             true when PID is gone before the script ended it
#   keep_game_remains NAME    copies $work's logs (its *.log, the game's logfile.log) and any core
#                             into ${PQ_BENCH_KEEP:-/tmp/pq-bench-kept}/NAME-DATE-PID and says where
allow_cores() { ulimit -c unlimited 2>/dev/null || true; }

game_died() { ! kill -0 "$1" 2>/dev/null; }

keep_game_remains() {
  local name="$1" dest
  dest="${PQ_BENCH_KEEP:-/tmp/pq-bench-kept}/$name-$(date +%Y%m%d-%H%M%S)-$$"
  mkdir -p "$dest"
  cp -a "$work"/*.log "$dest/" 2>/dev/null || true
  find "$work/home" -name 'logfile*.log' -exec cp -a {} "$dest/" \; 2>/dev/null || true
  find "$work/run" -maxdepth 1 -name 'core*' -exec mv {} "$dest/" \; 2>/dev/null || true
  echo "$name: the game died on its own; its log and core are kept in $dest" >&2
}
