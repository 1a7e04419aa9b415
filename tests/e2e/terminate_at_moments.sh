#!/usr/bin/env bash
# SIGTERM at several moments of a run: while the title loads, on a comics page (and on through the
# level loader it leads to), while the map loads, on the map and in a level. Each time the game
# must exit 0 without a sanitizer report, and the next start must read every save it left: no
# file kept aside as damaged, no save cut short.
#   PQ_TERM_ROUNDS=N   repeats the moments N times (default 1), each kill a random 0-3 s after
#                      its moment began (0 in the first round), for a stress run by hand;
#   PQ_TERM_MOMENTS    the moments to run (default "title comics maploading map level").
# A game that dies keeps its log and core in ${PQ_BENCH_KEEP:-/tmp/pq-bench-kept}.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
game="$exe"  # prepare_run links it into each run's own folder
source "$root/bench/common/game_death.sh"
allow_cores
rounds=${PQ_TERM_ROUNDS:-1}
read -r -a moments <<<"${PQ_TERM_MOMENTS:-title comics maploading map level}"
export SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1
# A sanitized build reports through its exit status and its output.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:exitcode=23}"
log=""
fail() {
  echo "FAIL: $*"
  tail -30 "$work/out.log" 2>/dev/null || true
  keep_game_remains "terminate-$moment" || true
  exit 1
}

# settle MS: sleeps a random part of MS milliseconds (nothing in the first round).
settle() {
  (( round > 1 )) || return 0
  sleep "$(awk -v r="$RANDOM" -v ms="$1" 'BEGIN { printf "%.3f", r / 32767 * ms / 1000 }')"
}

# terminate: SIGTERM to $pid; it must exit 0 with nothing from the sanitizers.
terminate() {
  ! game_ended && signal_game TERM || fail "the game was gone before the signal (status ${game_status:-unknown})"
  await_game 60 "of SIGTERM"
  (( game_status == 0 )) || fail "exit status $game_status after SIGTERM"
  ! grep -q "ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer" "$work/out.log" ||
    fail "a sanitizer report on the way out"
}

# check_saves: starts the game again on what the kill left; every save must read as it is.
check_saves() {
  rm -f "$log"
  launch_game
  wait_log "comics: entered\|mapscene: entered"
  terminate
  ! grep -q "is damaged\|kept as\|cannot be read" "$log" || fail "a save did not read after SIGTERM"
  local left
  left="$(find "$save" -name '*.bad*' -o -name '*.saving-*')"
  [[ -z "$left" ]] || fail "left in the save folder: $left"
}

for (( round = 1; round <= rounds; ++round )); do
  for moment in "${moments[@]}"; do
    first=$'FullScreen=0\nFirstLaunch=0'
    [[ "$moment" == comics ]] && first='FullScreen=0'
    exe="$game"
    prepare_run "$scramble" "$root" "$first"
    log="$save/logfile.log"
    case "$moment" in
      title) launch_game; settle 1500 ;;
      comics) launch_game; wait_log "comics: entered"; settle 3000 ;;
      maploading) launch_game; wait_log "loadingscene: entered"; settle 300 ;;
      map) launch_game; wait_log "mapscene: entered"; settle 3000 ;;
      level) launch_game --level level003; wait_log "GameScene: row 6:"; settle 3000 ;;
      *) echo "unknown moment $moment"; exit 2 ;;
    esac
    terminate
    check_saves
    echo "round $round: SIGTERM at $moment: exit 0, saves read back"
    rm -rf "$work"
  done
done
echo "e2e terminate at moments ok"
