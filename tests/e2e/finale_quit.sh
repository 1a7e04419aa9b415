#!/usr/bin/env bash
# A level is won from the moment its goal is reached. Level 2 is played (from the played save of
# level 1) until the settle that meets its goal ("Board: goal reached on move", said apart from
# the hand-over to the end that running out of moves makes too), where the game stops itself; a
# SIGTERM then ends it during the finale, seconds before the level's end would come. The win must
# be on disk: "settings.txt" with level 2 completed and level 3 open, "players.txt" on level 3,
# "scores.txt" with the level's score, "ap.txt" with the stars counted.
# Then alchemy010 from the same save: both tasks' elements made (water and fire give steam, water
# and earth mud), the board waits on the last task's pop-up ("Task complete! Tap to continue", the
# second "Board: state 10 > 14"), where a SIGTERM ends the game: the alchemy level is completed in
# "settings.txt" and its score is in "scores.txt".
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -30 "$log" 2>/dev/null; kill_game; exit 1; }

# quit_where_stopped WHAT: the quit while the game stands still at its stop: its signal waits, and
# is taken as it goes on; the game must exit with 0, the win recorded and the level's end not come.
quit_where_stopped() {
  signal_game TERM
  signal_game CONT
  await_game 60 "of SIGTERM $1"
  [[ "$game_status" == 0 ]] || fail "exit status $game_status after SIGTERM $1"
  grep -q "Quitting on SIGTERM" "$log" || fail "no quit on SIGTERM $1"
  grep -q "GameScene: level $level won and recorded" "$log" || fail "the win of $level was not recorded"
  grep -q "GameScene: level ended" "$log" && fail "the level's end came before the quit"
  "$scramble" "$save/settings.txt" "$work/settings.plain" || fail "settings.txt does not read"
  "$scramble" "$save/scores.txt" "$work/scores.plain" || fail "scores.txt does not read"
  grep -q "^$level.lvl," "$work/scores.plain" || fail "no score of $level in scores.txt"
}

# progress KEY: the level pack's progress list of KEY ("ProgressMain") in settings.txt, as $levels.
progress() {
  local list
  list="$(grep -m1 "$1=" "$work/settings.plain" | sed 's/.*{ *//; s/ *}.*//')"
  IFS=', ' read -r -a levels <<<"$list"
  echo "$1 after the quit: ${levels[*]}"
}

played_level1 "$work/level1"
rm -rf "$save"
cp -a "$work/level1/save" "$save"
level=level002
launch_game --level level002 --stop-at "Board: goal reached on move"
play_until_line="Board: goal reached on move" play_level
wait_stopped "the goal of level 2"
grep -q "GameScene: level ended" "$log" && fail "the level ended before the goal's stop"
quit_where_stopped "in the finale"
progress ProgressMain
(( ${levels[1]:-0} >= 2 )) || fail "level 2 is not completed in settings.txt"
(( ${levels[2]:-0} >= 1 )) || fail "level 3 is not open in settings.txt"
"$scramble" -w -d "$save/players.txt" "$work/players.plain" || fail "players.txt does not read"
grep -q "CurrentLevel=level003.lvl" "$work/players.plain" || fail "the player is not on level 3: $(grep CurrentLevel= "$work/players.plain")"
# stars_collector VALUE_VAR AP_FILE: the stars achievement's count in an "ap.txt".
stars_collector() {
  "$scramble" "$2" "$work/ap.plain" || fail "$2 does not read"
  printf -v "$1" '%s' "$(grep -A1 "^Id=stars_collector" "$work/ap.plain" | sed -n 's/.*Value=//p')"
}
stars_collector before "$work/level1/save/ap.txt"
stars_collector stars "$save/ap.txt"
(( ${stars:-0} > ${before:-0} )) || fail "the stars of level 2 are not counted in ap.txt: stars_collector ${before:-none} > ${stars:-none}"
echo "quit in the finale of level 2: exit 0, the win on disk ($(grep "^level002.lvl," "$work/scores.plain"), stars_collector $stars)"

# Window position of element NAME from the last "alchemy waiting" line.
at() {
  grep "GameScene: alchemy waiting" "$log" | tail -1 | tr ' ' '\n' | grep "^$1@" | sed 's/^[a-z]*@//'
}
# combine A B: drags element A onto element B, a few pixels at a time.
combine() {
  local a b ax ay bx by k
  a="$(at "$1")"; b="$(at "$2")"
  [[ -n "$a" && -n "$b" ]] || fail "no $1 or $2 on the board"
  ax="${a%,*}"; ay="${a#*,}"; bx="${b%,*}"; by="${b#*,}"
  xdotool mousemove --window "$win" "$ax" "$ay" mousedown 1
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" $(( ax + (bx - ax) * k / 8 )) $(( ay + (by - ay) * k / 8 + (k % 2) * 6 ))
  done
  xdotool mousemove --window "$win" "$bx" "$by" mouseup 1
}

rm -rf "$save"
cp -a "$work/level1/save" "$save"
level=alchemy010
launch_game --level alchemy010 --stop-at "2:Board: state 10 > 14,"
wait_log "GameScene: alchemy waiting, task 1"
combine water fire
wait_log "Board: state 10 > 14,"
# The first task's pop-up: a tap on the board (where the fire lay) goes on to the second task.
IFS=, read -r x y <<<"$(at fire)"
xdotool mousemove --window "$win" "$x" "$y" click 1
wait_log "GameScene: alchemy waiting, task 2"
combine water earth
wait_stopped "the last task of alchemy010"
quit_where_stopped "on the last task's pop-up"
progress ProgressAlchemy
(( ${levels[0]:-0} >= 2 )) || fail "alchemy010 is not completed in settings.txt"
echo "quit on the last task's pop-up of alchemy010: exit 0, the win on disk ($(grep "^alchemy010.lvl," "$work/scores.plain"))"
echo "e2e finale quit ok"
