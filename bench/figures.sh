#!/usr/bin/env bash
# The standing figures side by side in one run, each with the machine's load beside it (the
# rasterizer's threads and the timings share the cores with whatever else runs):
#   bench_render per-call and batched drawing against raw GL, the map's memory over a bare SDL2 + GL
#   window, the first frame, the quit time (SIGTERM on the map to the process's end), boardsim's
#   automatic player over every level in levels per CPU-second, and whether bench_board and
#   bench_map finish. Needs a display of 1600x1000, e.g.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/figures.sh [BUILD_DIR]
# Run from the folder that holds data/. RUNS (default 5) sets the starts of the first-frame and
# quit figures. A game that dies leaves its log and core in /tmp/pq-bench-kept (PQ_BENCH_KEEP for
# another folder).
set -euo pipefail
root="$(pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${RUNS:-5}"
[[ -d "$root/data" && -x "$build/game/pebblequest" ]] || { echo "run from the folder with data/ after building"; exit 1; }
# The benchmarks are not part of the default build.
cmake --build "$build" --target pq_benchmarks >/dev/null
load() { awk '{ printf "load %s %s %s", $1, $2, $3 }' /proc/loadavg; }
section() { printf '\n== %s (%s)\n' "$1" "$(load)"; }

section "bench_render: 20,000 quads per call and batched, as a ratio to one raw GL draw (goals 1.3 and 1.1)"
"$build/bench/render/bench_render" --benchmark_repetitions=3 2>&1 | grep "ratio [0-9]" || echo "bench_render failed"

section "memory: the title, the map and level 1 beside a bare SDL2 + GL window (goal: map +40 MB)"
bash "$root/bench/memory/resident.sh" "$build" || echo "resident.sh failed"

section "first frame"
RUNS="$runs" bash "$root/bench/startup/first-frame.sh" "$build" | tail -1 || echo "first-frame.sh failed"

section "quit time: SIGTERM on the map to the end of the process"
(
  source "$root/tests/e2e/common.sh"
  source "$root/bench/common/game_death.sh"
  allow_cores
  exe="$build/game/pebblequest"
  prepare_run "$build/tools/scramble/scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
  log="$save/logfile.log"
  times=()
  for _ in $(seq 1 "$runs"); do
    rm -f "$log"
    # Leaving early (no window, or the map never came): keep what the game left.
    trap 'kill_game; keep_game_remains quit; rm -rf "$work"' EXIT
    SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1 launch_game
    wait_log "MapScene: arrival state 7"
    # The game is the keeper's child, not the script's: its end and status come through the keeper.
    t0=$(date +%s%N)
    signal_game TERM
    wait_game 60 || { echo "the game did not end within a minute of SIGTERM"; exit 1; }
    t1=$(date +%s%N)
    status=$game_status
    if (( status != 0 )); then keep_game_remains quit "$status"; fi
    trap 'rm -rf "$work"' EXIT
    times+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "quit over %d runs: median %d ms, min %d, max %d\n", NR, v[int((NR + 1) / 2)], v[1], v[NR] }'
)

section "boardsim --auto --all --runs 20: levels per CPU-second"
out="$(mktemp)"
# Twenty runs a level: every level once takes about 0.05 CPU-second, and time(1) counts in hundredths.
/usr/bin/time -o "$out.time" -f "%U %S" "$build/tools/boardsim/boardsim" --data "$root/data" --auto --all --runs 20 >"$out" 2>/dev/null ||
  echo "boardsim failed"
cpu="$(tail -1 "$out.time")"
levels=$(grep -cE "seed [0-9]+: (won|lost|stuck)" "$out" || true)
awk -v l="$levels" -v c="$cpu" 'BEGIN { split(c, t, " "); s = t[1] + t[2]; printf "%d runs in %.2f CPU s: %.0f levels per CPU-second\n", l, s, (s > 0 ? l / s : 0) }'
rm -f "$out" "$out.time"

section "bench_board"
if "$build/bench/board/bench_board" >/dev/null 2>&1; then echo "bench_board finished"; else echo "bench_board failed"; fi
section "bench_map"
if PQ_SOURCE_DIR="$root" "$build/bench/map/bench_map" >/dev/null 2>&1; then echo "bench_map finished"; else echo "bench_map failed"; fi
