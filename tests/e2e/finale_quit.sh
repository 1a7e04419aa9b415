#!/usr/bin/env bash
# A level is won from the moment its goal is reached. Level 2 is played (from the played save of
# level 1) until the settle that meets its goal ("Board: goal reached on move", said apart from
# the hand-over to the end that running out of moves makes too), where the game stops itself; a
# SIGTERM then ends it during the finale, seconds before the level's end would come. The win must
# be on disk: "settings.txt" with level 2 completed and level 3 open, "players.txt" on level 3,
# "scores.txt" with the level's score, "ap.txt" with the stars counted.
# Each step of the finale records the score and stars it reaches ("GameScene: finale step N, score
# S, K stars recorded") and a quit the score reached ("GameScene: the win kept at the quit"): after
# every way out below, "scores.txt", the level's stars in "settings.txt" and "stars_collector" in
# "ap.txt" hold the last score and stars the game logged. Level 2 is then ended in its finale by a
# SIGTERM at its second step, a window manager's close at its third, its window destroyed at its
# fourth (the display lost), and by a SIGKILL once the third step's score is on disk, which the
# kill keeps.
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

# stars_collector VALUE_VAR AP_FILE: the stars achievement's count in an "ap.txt".
stars_collector() {
  "$scramble" "$2" "$work/ap.plain" || fail "$2 does not read"
  printf -v "$1" '%s' "$(grep -A1 "^Id=stars_collector" "$work/ap.plain" | sed -n 's/.*Value=//p')"
}

# last_logged: $logged_score and $logged_stars, the win's score and stars the game last logged as
# recorded (at the goal, a finale step, the quit).
last_logged() {
  local line
  line="$(grep "GameScene: level level002 won and recorded\|GameScene: finale step\|GameScene: the win kept at the quit" \
    "$log" | tail -1)"
  [[ -n "$line" ]] || fail "no recorded win of level 2 in the log"
  logged_score="$(sed 's/.*score \([0-9]*\).*/\1/' <<<"$line")"
  logged_stars="$(sed 's/.*[ (]\([0-3]\) stars.*/\1/' <<<"$line")"
}

# on_disk: $disk_score, $disk_stars (level 2's progress less 1) and $disk_collected (the stars
# "stars_collector" gained over the played save of level 1) as the save folder holds them.
on_disk() {
  "$scramble" "$save/settings.txt" "$work/settings.plain" || fail "settings.txt does not read"
  "$scramble" "$save/scores.txt" "$work/scores.plain" || fail "scores.txt does not read"
  progress ProgressMain >/dev/null
  disk_stars=$(( ${levels[1]:-0} - 1 ))
  disk_score="$(grep -m1 "^level002.lvl," "$work/scores.plain" | sed 's/.*,//; s/[^0-9].*//')"
  stars_collector before "$work/level1/save/ap.txt"
  stars_collector after "$save/ap.txt"
  disk_collected=$(( ${after:-0} - ${before:-0} ))
}

# disk_holds_logged WHAT: the score and stars on disk are the last ones the game logged.
disk_holds_logged() {
  last_logged
  on_disk
  [[ "$disk_score" == "$logged_score" && "$disk_stars" == "$logged_stars" && "$disk_collected" == "$logged_stars" ]] ||
    fail "$1: on disk score ${disk_score:-none}, $disk_stars stars (stars_collector +$disk_collected); last logged score $logged_score, $logged_stars stars"
  echo "$1: on disk score $disk_score, $disk_stars stars, stars_collector +$disk_collected, as last logged"
}

# level2_to STOP: level 2 from the played save of level 1, played until its goal, then left to run
# its finale until the game stops itself at STOP (a --stop-at line).
level2_to() {
  rm -rf "$save"
  cp -a "$work/level1/save" "$save"
  launch_game --level level002 --stop-at "$1"
  play_until_line="Board: goal reached on move" play_level
  wait_stopped "$1"
  grep -q "GameScene: level ended" "$log" && fail "the level ended before $1"
  return 0
}

played_level1 "$work/level1"
level=level002
level2_to "Board: goal reached on move"
quit_where_stopped "in the finale"
progress ProgressMain
(( ${levels[1]:-0} >= 2 )) || fail "level 2 is not completed in settings.txt"
(( ${levels[2]:-0} >= 1 )) || fail "level 3 is not open in settings.txt"
"$scramble" -w -d "$save/players.txt" "$work/players.plain" || fail "players.txt does not read"
grep -q "CurrentLevel=level003.lvl" "$work/players.plain" || fail "the player is not on level 3: $(grep CurrentLevel= "$work/players.plain")"
stars_collector before "$work/level1/save/ap.txt"
stars_collector stars "$save/ap.txt"
(( ${stars:-0} > ${before:-0} )) || fail "the stars of level 2 are not counted in ap.txt: stars_collector ${before:-none} > ${stars:-none}"
echo "quit in the finale of level 2: exit 0, the win on disk ($(grep "^level002.lvl," "$work/scores.plain"), stars_collector $stars)"
disk_holds_logged "SIGTERM at the goal"

# SIGTERM at the finale's second step.
level2_to "2:GameScene: finale step"
quit_where_stopped "at the finale's second step"
grep -q "GameScene: the win kept at the quit" "$log" || fail "the quit did not keep the win's score"
disk_holds_logged "SIGTERM at the finale's second step"

# A window manager's close at the third step (a close request, pq_wm_close): a quit as SIGTERM's.
closer="$build/tests/e2e/pq_wm_close"
[[ -x "$closer" ]] || fail "no $closer: build the target pq_wm_close"
level2_to "3:GameScene: finale step"
"$closer" "$win" || fail "the window could not be asked to close"
signal_game CONT
await_game 60 "after the window's close"
[[ "$game_status" == 0 ]] || fail "exit status $game_status after the window's close"
grep -q "Quitting on SIG" "$log" && fail "a signal, not the window's close, ended the game"
grep -q "GameScene: level ended" "$log" && fail "the level's end came before the window's close"
disk_holds_logged "a window manager's close at the finale's third step"

# The window destroyed at the fourth step: the display is lost, the game ends with its saves.
level2_to "4:GameScene: finale step"
xdotool windowclose "$win"
signal_game CONT
await_game 60 "after its window was destroyed"
[[ "$game_status" == 1 ]] || fail "exit status $game_status after the window was destroyed"
grep -q "GameScene: level ended" "$log" && fail "the level's end came before the display was lost"
disk_holds_logged "the display lost at the finale's fourth step"

# SIGKILL once the third step's score is on disk: the kill keeps it (or a later step's).
rm -rf "$save"
cp -a "$work/level1/save" "$save"
launch_game --level level002
play_until_line="GameScene: finale step 3," play_level
last_logged
step3_score=$logged_score
step3_stars=$logged_stars
for _ in $(seq 1 600); do
  on_disk 2>/dev/null
  (( ${disk_score:-0} >= step3_score )) && break
  sleep 0.1
done
kill_game
await_game 60 "of SIGKILL"
on_disk
# (A kill between a later step's files may leave its stars in one and not yet in the other.)
(( disk_score >= step3_score && disk_stars >= step3_stars && disk_collected >= step3_stars )) ||
  fail "SIGKILL after the third step: on disk score ${disk_score:-none}, $disk_stars stars (stars_collector +$disk_collected); the step recorded score $step3_score, $step3_stars stars"
grep -q "score $disk_score\b" "$log" || fail "SIGKILL after the third step: the score on disk, $disk_score, was never logged"
echo "SIGKILL after the finale's third step: on disk score $disk_score, $disk_stars stars (the step recorded $step3_score)"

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
