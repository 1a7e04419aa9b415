#!/usr/bin/env bash
# Time from exec to the first presented frame (the splash), read from the game's own log line
# "First frame presented N ms after start", over RUNS fresh starts (default 7) with a kept save
# (not a first launch). Given several build folders (e.g. a copy of an older build), it runs them
# in turn, one start each, so a loaded machine weighs on all alike. Needs a display, e.g.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/startup/first-frame.sh [BUILD_DIR...]
# (RUNS=15 in the environment for more starts). Run from the folder that holds data/. A game that
# dies leaves its log and core in /tmp/pq-bench-kept (PQ_BENCH_KEEP for another folder).
set -euo pipefail
root="$(pwd)"
runs="${RUNS:-7}"
builds=()
for b in "${@:-$root/build}"; do builds+=("$(realpath "$b")"); done
for b in "${builds[@]}"; do
  [[ -d "$root/data" && -x "$b/game/pebblequest" ]] || { echo "run from the folder with data/ after building the game ($b)"; exit 1; }
done
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
prepare_run "${builds[0]}/tools/scramble/scramble" "$root" "FullScreen=0
FirstLaunch=0"
log="$save/logfile.log"
declare -A times
for i in $(seq 1 "$runs"); do
  for b in "${builds[@]}"; do
    rm -f "$log"
    (cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy exec "$b/game/pebblequest" >"$work/out.log" 2>&1) &
    pid=$!
    trap 'kill -9 "$pid" 2>/dev/null; keep_game_remains first-frame; rm -rf "$work"' EXIT
    wait_log "First frame presented"
    status=0 early=0
    game_died "$pid" && early=1
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || status=$?
    if (( early || status != 0 )); then keep_game_remains first-frame "$status"; fi
    trap 'rm -rf "$work"' EXIT
    times[$b]+="$(sed -n 's/.*First frame presented \([0-9-]*\) ms after start.*/\1/p' "$log" | head -1) "
  done
done
for b in "${builds[@]}"; do
  printf '%s\n' ${times[$b]} | sort -n | awk -v b="$b" '{ v[NR] = $1; s += $1 } END {
    printf "%s: first frame over %d starts: median %d ms, mean %.0f ms, min %d, max %d\n", b, NR, v[int((NR + 1) / 2)], s / NR, v[1], v[NR] }'
done
