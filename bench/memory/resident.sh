#!/usr/bin/env bash
# Resident memory of the game at the title (its loading done), on the map and in level 1 waiting
# for input, beside a bare SDL2 + GL window of the same size, in one run. Needs a display of at
# least 1600x1000 (the game's window is 80% of the screen: 1280x800), e.g.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/memory/resident.sh [BUILD_DIR]
# Run from the folder that holds data/ (the repository after ./run or ./test). A game that dies
# leaves its log and core in /tmp/pq-bench-kept (PQ_BENCH_KEEP for another folder).
source "$(dirname "$0")/run_common.sh"
settle() { sleep 2; }

bare=$(bare_window_rss)

run_game() {  # run_game ARGS...: starts the game in the prepared folder
  (cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy exec "$exe" "$@" >"$work/out.log" 2>&1) &
  pid=$!
  trap 'kill -9 "$pid" 2>/dev/null; keep_game_remains resident; rm -rf "$work"' EXIT
}
stop() {
  local status=0 early=0
  game_died "$pid" && early=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || status=$?
  if (( early || status != 0 )); then keep_game_remains resident "$status"; fi
  trap 'rm -rf "$work"' EXIT
}

run_game
wait_log "loadingscene: entered"
title=$(rss "$pid")
wait_log "MapScene: arrival state 7"
settle
map=$(rss "$pid")
stop

run_game --level level001
wait_log "GameScene: row 6:"
settle
level=$(rss "$pid")
stop

printf '%-24s %8s %10s\n' "" "RSS MB" "above bare"
printf '%-24s %8s\n' "bare SDL2 + GL window" "$bare"
for pair in "title (loaded):$title" "map at rest:$map" "level 1 waiting:$level"; do
  name="${pair%%:*}"; value="${pair##*:}"
  awk -v n="$name" -v v="$value" -v b="$bare" 'BEGIN { printf "%-24s %8s %10.1f\n", n, v, v - b }'
done
