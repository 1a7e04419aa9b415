# Sourced by the memory scripts, from the folder that holds data/, with the script's arguments
# ([BUILD_DIR]): sets $root, $build and $exe, prepares a run folder ($work, $save, $log; a save
# with the first launch behind it, in a window), and offers
#   rss PID              the process's resident memory in MB (VmRSS)
#   bare_window_rss CMD  starts the bare SDL2 + GL window of 1280x800 (CMD before it: e.g.
#                        taskset), and prints its RSS two seconds after it is ready
set -euo pipefail
root="$(pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
exe="$build/game/pebblequest"
[[ -d "$root/data" && -x "$exe" && -x "$build/bench/memory/bare_gl_window" ]] || {
  echo "run from the folder with data/ after building (game, target pq_benchmarks)"; exit 1; }
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
prepare_run "$build/tools/scramble/scramble" "$root" "FullScreen=0
FirstLaunch=0"
log="$save/logfile.log"
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

bare_window_rss() {
  local bare_pid
  "$@" "$build/bench/memory/bare_gl_window" 1280 800 >"$work/bare.out" 2>&1 &
  bare_pid=$!
  for _ in $(seq 1 200); do grep -q ready "$work/bare.out" 2>/dev/null && break; sleep 0.05; done
  sleep 2
  rss "$bare_pid"
  kill "$bare_pid"; wait "$bare_pid" 2>/dev/null || true
}
