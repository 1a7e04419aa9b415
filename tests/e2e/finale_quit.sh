#!/usr/bin/env bash
# A level is won from the moment its goal is reached. Level 2 is played (from the played save of
# level 1) until the settle that meets its goal hands over to the end bonus ("Board: state 6 > 12"
# or "> 13"), where the game stops itself; a SIGTERM then ends it during the finale, seconds
# before the level's end would come. The win must be on disk: "settings.txt" with level 2
# completed and level 3 open, "players.txt" on level 3, "scores.txt" with the level's score.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -30 "$log" 2>/dev/null; kill -9 "$pid" 2>/dev/null || true; exit 1; }

played_level1 "$work/level1"
rm -rf "$save"
cp -a "$work/level1/save" "$save"
goal="Board: state 6 > 1[23],"
launch_game --level level002 --stop-at "Board: state 6 > 12," --stop-at "Board: state 6 > 13,"
play_until="$goal" play_level
wait_stopped "the goal of level 2"
grep -q "GameScene: level ended" "$log" && fail "the level ended before the goal's stop"
# The quit during the finale: its signal waits while the game stands still, and is taken as it goes on.
kill -TERM "$pid"
kill -CONT "$pid"
status=0
wait "$pid" || status=$?
[[ "$status" == 0 ]] || fail "exit status $status after SIGTERM in the finale"
grep -q "Quitting on SIGTERM" "$log" || fail "no quit on SIGTERM"
grep -q "GameScene: level level002 won and recorded" "$log" || fail "the win was not recorded"
grep -q "GameScene: level ended" "$log" && fail "the level's end came before the quit"

"$scramble" "$save/settings.txt" "$work/settings.plain" || fail "settings.txt does not read"
progress="$(grep -m1 'ProgressMain=' "$work/settings.plain" | sed 's/.*{ *//; s/ *}.*//')"
IFS=', ' read -r -a levels <<<"$progress"
echo "level progress after the quit: ${levels[*]}"
(( ${levels[1]:-0} >= 2 )) || fail "level 2 is not completed in settings.txt: $progress"
(( ${levels[2]:-0} >= 1 )) || fail "level 3 is not open in settings.txt: $progress"
"$scramble" -w -d "$save/players.txt" "$work/players.plain" || fail "players.txt does not read"
grep -q "CurrentLevel=level003.lvl" "$work/players.plain" || fail "the player is not on level 3: $(grep CurrentLevel= "$work/players.plain")"
"$scramble" "$save/scores.txt" "$work/scores.plain" || fail "scores.txt does not read"
grep -q "^level002.lvl," "$work/scores.plain" || fail "no score of level 2 in scores.txt"
echo "quit in the finale of level 2: exit 0, the win on disk ($(grep "^level002.lvl," "$work/scores.plain"))"
echo "e2e finale quit ok"
