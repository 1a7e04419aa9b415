#!/usr/bin/env bash
# Two runs of the game with "--log-events" over one save folder that starts with a damaged
# "statistics.txt": the first run keeps the damaged text as "statistics.txt.bad" and writes a
# fresh file counting session 1, the second counts session 2; when both starts fall within a
# minute (the usual case) "rfm.txt" keeps one activation, when a slow machine took longer, two;
# the log names each session count and the loaded game.
set -euo pipefail
exe="$1"
root="$2"
build="$3"
scramble="$build/tools/scramble/scramble"
source "$(dirname "$0")/common.sh"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
printf '%s' '[ "not", "an object"' > "$work/bad.txt"
"$scramble" "$work/bad.txt" "$save/statistics.txt"

run_once() {
  # The previous run's log would satisfy the wait below before this run opens its own.
  rm -f "$save/logfile.log"
  launched+=("$(date +%s)")
  SDL_AUDIODRIVER=dummy launch_game --log-events
  log="$save/logfile.log"
  follow_log "event: GameLoaded" 1 300 || { echo "the game did not finish loading"; cat "$work/out.log"; kill_game; exit 1; }
  loaded+=("$(date +%s)")
  stop_game
  "$scramble" "$save/statistics.txt" "$work/statistics.plain"
}

# The last line is the save's checksum, not JSON.
session_of() { python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).read().split("// crc32")[0])["CurrentGameSession"])' "$1"; }

launched=() loaded=()
run_once
[[ -f "$save/statistics.txt.bad" ]] || { echo "no statistics.txt.bad"; exit 1; }
"$scramble" "$save/statistics.txt.bad" "$work/bad.plain"
cmp -s "$work/bad.txt" "$work/bad.plain" || { echo "the kept copy differs from the damaged file"; exit 1; }
[[ "$(session_of "$work/statistics.plain")" == 1 ]] || { echo "first run:"; cat "$work/statistics.plain"; exit 1; }
grep -q "event: SessionCount 1" "$save/logfile.log" || { echo "no session count in the log"; exit 1; }

run_once
[[ "$(session_of "$work/statistics.plain")" == 2 ]] || { echo "second run:"; cat "$work/statistics.plain"; exit 1; }
members="$(python3 -c 'import json,sys; print(len(json.loads(open(sys.argv[1]).read().split("// crc32")[0])))' "$work/statistics.plain")"
[[ "$members" == 19 ]] || { echo "statistics.txt has $members members"; exit 1; }
# The session count comes before the loaded game, and the session end closes the log.
order="$(grep -o "event: \(SessionCount\|GameLoaded\|SessionEnd\)" "$save/logfile.log" | sed 's/event: //' | tr '\n' ' ')"
[[ "$order" == "SessionCount GameLoaded SessionEnd " ]] || { echo "event order: $order"; exit 1; }
"$scramble" "$save/rfm.txt" "$work/rfm.plain"
cat "$work/rfm.plain"
activations="$(sed -n 's/^Activations={ \(.*\) }$/\1/p' "$work/rfm.plain" | tr ',' '\n' | grep -c '[0-9]' || true)"
want="$(same_activation "${launched[0]}" "${loaded[0]}" "${launched[1]}" "${loaded[1]}")"
[[ " $want " == *" $activations "* ]] ||
  { echo "rfm.txt holds $activations activations, not $want (starts at ${launched[*]}, loaded at ${loaded[*]})"; exit 1; }
# The shipped achievements were built and their progress saved at the session end.
"$scramble" "$save/ap.txt" "$work/ap.plain"
blocks="$(grep -c '^<Progress>$' "$work/ap.plain" || true)"
[[ "$blocks" == 12 ]] || { echo "ap.txt holds $blocks blocks"; cat "$work/ap.plain"; exit 1; }
echo "e2e analytics records ok"
