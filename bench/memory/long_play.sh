#!/usr/bin/env bash
# Resident memory over a long play: the auto-test mode plays levels 1 to 6 and back to 1, one run
# each, in a 1280x800 window, while this script reads the game's resident and proportional set
# (/proc/PID/smaps_rollup) twice a second. It prints, per level played, the largest RSS and PSS
# seen while it ran and the RSS as it started, then the whole run's largest, each with the bare
# SDL2 + GL window's beside it. Needs a display of at least 1600x1000, e.g.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/memory/long_play.sh [BUILD_DIR]
# Run from the folder that holds data/. PQ_BENCH_CPUS=2,3 pins the game (taskset), PQ_LONG_LEVELS
# replaces the levels played ("1 2 3"), PQ_GAME_ARGS adds options to the game's, PQ_LONG_SAMPLES
# keeps the samples (seconds, RSS MB, PSS MB, the level playing), PQ_LONG_LOG the game's log. A
# game that dies leaves its log and core in /tmp/pq-bench-kept (PQ_BENCH_KEEP for another folder).
source "$(dirname "$0")/run_common.sh"
levels="${PQ_LONG_LEVELS:-1 2 3 4 5 6 5 4 3 2 1}"
pin=()
[[ -n "${PQ_BENCH_CPUS:-}" ]] && pin=(taskset -c "$PQ_BENCH_CPUS")
read -r -a extra <<<"${PQ_GAME_ARGS:-}"

# The data: every shipped file but "autotests.desc", which here lists the levels to play.
rm "$work/run/data"
cp -rs "$(cd "$root/data" && pwd)/." "$work/run/data/"
find "$work/run/data" -name autotests.desc -delete
{
  echo "Enabled = {1}"
  for n in $levels; do
    printf '<AutoTest>\n{\n   Level = {%d, 0}\n   Runs = {1}\n   GoodHintsPctg = {0}\n}\n' "$n"
  done
} >"$work/run/data/autotests.desc"

sizes() {  # sizes PID: "RSS PSS" in MB, nothing once the process is gone
  awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { if (r) printf "%.1f %.1f", r / 1024, p / 1024 }' \
    "/proc/$1/smaps_rollup" 2>/dev/null || true
}

bare=$(bare_window_rss "${pin[@]}")

(cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy exec "${pin[@]}" "$exe" "${extra[@]}" \
  >"$work/out.log" 2>&1) &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null; keep_game_remains long_play; rm -rf "$work"' EXIT
samples="$work/samples"
start=$(date +%s.%N)
while kill -0 "$pid" 2>/dev/null; do
  now="$(sizes "$pid")"
  [[ -n "$now" ]] || break
  test="$(grep -c "AutoTest: test" "$log" 2>/dev/null || true)"
  echo "$(date +%s.%N | awk -v s="$start" '{ printf "%.1f", $1 - s }') $now ${test:-0}" >>"$samples"
  sleep 0.5
done
status=0
wait "$pid" || status=$?
trap 'rm -rf "$work"' EXIT
[[ -n "${PQ_LONG_SAMPLES:-}" ]] && cp "$samples" "$PQ_LONG_SAMPLES"
[[ -n "${PQ_LONG_LOG:-}" ]] && cp "$log" "$PQ_LONG_LOG"
if (( status != 0 )) || ! grep -q "AutoTest: all tests done" "$log"; then
  keep_game_remains long_play "$status"
  echo "the game did not finish its tests (exit status $status)"; exit 1
fi

read -r -a played <<<"$levels"
awk -v bare="$bare" -v levels="${played[*]}" '
  BEGIN { n = split(levels, level, " ") }
  $4 >= 1 && $4 <= n {
    t = $4
    if (!(t in first)) first[t] = $2
    if ($2 > rss[t]) rss[t] = $2
    if ($3 > pss[t]) pss[t] = $3
  }
  $2 > top { top = $2 } $3 > ptop { ptop = $3 }
  END {
    printf "bare SDL2 + GL window: RSS %.1f MB\n", bare
    printf "%-10s %10s %10s %10s %12s\n", "level", "RSS start", "RSS max", "PSS max", "max - bare"
    for (t = 1; t <= n; ++t)
      printf "%-10s %10.1f %10.1f %10.1f %12.1f\n", t ": " level[t], first[t], rss[t], pss[t], rss[t] - bare
    printf "%-10s %10s %10.1f %10.1f %12.1f\n", "whole run", "", top, ptop, top - bare
  }' "$samples"
