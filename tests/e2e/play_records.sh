#!/usr/bin/env bash
# The play records of a player past the first launch, with "--log-events", over a save folder
# that starts with a damaged "statistics.txt". First run: from the map level 1 is tapped and won
# with chains drawn from the logged cells; the map opens level 2's booster choice, whose close
# leads back to the map, and the exit button's quit question ends the game. "statistics.txt"
# then counts the chains by the lengths the game logged as taken (a starved game can take a
# chain shorter than drawn) and session 1 (the damaged text kept as "statistics.txt.bad"),
# "ap.txt" has the chain, chips and stars achievements advanced by those chains, and the log
# lists level 1's funnel steps in order among the level's events. A second run (map, quit)
# counts session 2; both started within a minute, so "rfm.txt" holds one activation (two when a
# slow machine took longer over the two starts).
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
printf '%s' '[ "not", "an object"' > "$work/bad.txt"
"$scramble" "$work/bad.txt" "$save/statistics.txt"

fail() { echo "FAIL: $*"; tail -60 "$log" 2>/dev/null; kill_game; exit 1; }
plain() { "$scramble" "$save/$1" "$work/$1.plain" && cat "$work/$1.plain"; }
launched=() loaded=()
start_game() {
  rm -f "$log"
  launched+=("$(date +%s)")
  launch_game --log-events "$@"
}
# wait_slow PATTERN [COUNT]: wait_log for the loadings and the level's end (three minutes at most).
wait_slow() {
  follow_log "$1" "${2:-1}" 180 && { echo "${SECONDS} s: $1${2:+ ($2)}"; return 0; }
  fail "log never showed: $1"
}
# The centre "x y" of the last logged rectangle of LABEL ("LABEL at x0,y0,x1,y1" or "x0,y0 x1,y1").
centre() {
  grep -o -- "$1 at [-0-9]*,[-0-9]*[, ][-0-9]*,[-0-9]*" "$log" | tail -1 | sed 's/.* at //; s/ /,/' |
    awk -F, '{ printf "%d %d", ($1 + $3) / 2, ($2 + $4) / 2 }'
}
click() {  # click LABEL
  local xy
  xy="$(centre "$1")"
  [[ -n "$xy" ]] || fail "no rectangle logged for $1"
  xdotool mousemove --window "$win" ${xy% *} ${xy#* } click 1
}
pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
shot() { import -window "$win" "$work/$1.ppm"; }
# quit_from_map: the exit button's quit question, answered "yes"; the game ends with status 0.
quit_from_map() {
  wait_slow "MapScene: button 41 at"
  click "MapScene: button 41"
  wait_slow "Layout animation scene_quitgame: active"
  # The button's place is logged as it is first drawn, which can come after the layout is active.
  wait_slow "scene_quitgame: button yes at"
  shot quit
  read -r r g b <<<"$(pixel "$work/quit.ppm" $(centre "scene_quitgame: button yes"))"
  (( r + g + b > 150 )) || fail "the quit question's yes button is not drawn ($r $g $b)"
  click "scene_quitgame: button yes"
  await_game 60 'of "yes"'
  (( game_status == 0 )) || fail "quitting ended with status $game_status"
  grep -q "QuitGameScene: quitting" "$log" || fail "the quit question did not end the game"
}
statistic() {  # statistic KEY: the member of the last read "statistics.txt", as JSON
  # The last line is the save's checksum, not JSON.
  python3 -c 'import json,sys; print(json.dumps(json.loads(open(sys.argv[1]).read().split("// crc32")[0])[sys.argv[2]]))' \
    "$work/statistics.txt.plain" "$1"
}
progress() {  # progress ID: the Value (or Triggered) of an achievement in the last read "ap.txt"
  awk -v id="$1" '/^Id=/ { on = ($0 == "Id=" id) } on && /(Value|Triggered)=/ { sub(/.*=/, ""); print; exit }' "$work/ap.txt.plain"
}

# ---- First run: the map and its quit question; the damaged file kept aside, session 1 ----
start_game
wait_slow "MapScene: mount level001 at"
loaded+=("$(date +%s)")
shot map
read -r r g b <<<"$(pixel "$work/map.ppm" 4 200)"
(( b > r + 40 && b > 100 )) || fail "no water beside the map's stage ($r $g $b)"
quit_from_map
[[ -f "$save/statistics.txt.bad" ]] || fail "no statistics.txt.bad"
"$scramble" "$save/statistics.txt.bad" "$work/bad.plain"
cmp -s "$work/bad.txt" "$work/bad.plain" || fail "the kept copy differs from the damaged file"
plain statistics.txt >/dev/null
[[ "$(statistic CurrentGameSession)" == 1 ]] || fail "first run: session $(statistic CurrentGameSession)"
grep -q "event: SessionCount 1" "$log" || fail "no session count 1 in the log"

# ---- Second run: level 1 won from the map, back to the map, the quit question ----
# The game stops itself at the first frame with the HUD settled after a chain (the tutorial over).
start_game --stop-at "GameScene: HUD settled on screen"
wait_slow "MapScene: mount level001 at"
loaded+=("$(date +%s)")
click "MapScene: mount level001"
wait_slow "MapScene: starting level level001"
wait_slow "gamescene: entered"
wait_slow "GameScene: HUD pause"
read -r px py <<<"$(grep "GameScene: HUD pause" "$log" | tail -1 | sed -E 's/.*pause ([-0-9]+),([-0-9]+).*/\1 \2/')"
pause_green() {
  read -r r g b <<<"$(pixel "$1" "$px" "$py")"
  (( g > r + 30 && g > b + 30 ))
}
# The board after a chain, once it has settled: its pause button is drawn, strongly green. A
# tutorial step begun with this chain (play_level's $steps counts those taken) is played first:
# the HUD settles only once none is up, and the game stops itself at that frame.
after_move() {
  [[ ! -f "$work/level.ppm" ]] || return 0
  (( $(grep -c "tutorial: step [0-9]* begins" "$log" || true) > steps )) && return 0
  stopped_at "GameScene: HUD settled on screen"
  stopped_shot "$work/level.ppm" pause_green || fail "no pause button at $px,$py ($r $g $b)"
}
play_level
[[ -f "$work/level.ppm" ]] || fail "the board never waited after a chain"
wait_slow "GameScene: level ended, won"
wait_slow "GameScene: level level001 completed"
stars="$(grep -o "GameScene: level level001 completed, [0-9] stars" "$log" | sed 's/.*, \([0-9]\) stars/\1/')"
[[ -n "$stars" ]] || fail "no completion line for level 1"
wait_slow "mapscene: entered" 2
# Level 1 opens level 2 by itself: its booster choice closes back to the map.
wait_slow "SelectBoosterScene: button play at"  # logged after close
shot booster
# Left of the button's text: its green face.
read -r x0 y0 x1 y1 <<<"$(grep -o "SelectBoosterScene: button play at [-0-9, ]*" "$log" | tail -1 | sed 's/.* at //; s/,/ /g')"
read -r r g b <<<"$(pixel "$work/booster.ppm" $((x0 + (x1 - x0) / 8)) $(( (y0 + y1) / 2 )))"
(( g > r + 20 && g > b + 20 )) || fail "no green play button on the booster choice ($r $g $b)"
click "SelectBoosterScene: button close"
wait_slow "mapscene: entered" 3
# The map stays: its arrival runs to its end without opening level 2 again.
wait_slow "MapScene: arrival state 7" $(( $(grep -c "MapScene: arrival state 7" "$log") + 1 ))
(( $(grep -c "MapScene: choosing boosters" "$log") == 1 )) || fail "the map opened the booster choice again"
quit_from_map
# Every chain the game took ("Board: chain of N taken"): the moves', and the bonuses the level's
# end fired as chains of one cell.
read -r -a chains <<<"$(taken_chains)"
echo "chains taken as moves: ${taken[*]}; all chains taken: ${chains[*]}; $stars stars"
(( ${#taken[@]} > 0 )) || fail "no chain taken as a move"

# The chains by their taken length, every length; session 2, one activation for two starts
# within a minute.
plain statistics.txt >/dev/null
want="$(python3 -c 'import sys; c = [0] * 17
for n in sys.argv[1:]: c[min(int(n), 16)] += 1
print(c)' "${chains[@]}")"
got="$(statistic Chains | python3 -c 'import json, sys; print(json.load(sys.stdin))')"
[[ "$got" == "$want" ]] || fail "Chains $got, taken $want"
[[ "$(statistic CurrentGameSession)" == 2 ]] || fail "second run: session $(statistic CurrentGameSession)"
score="$(grep -o "GameScene: level level001 completed, .*, score [0-9]*" "$log" | sed 's/.* //')"
[[ "$(statistic ScorePerLevel)" == "$score" ]] || fail "ScorePerLevel $(statistic ScorePerLevel), level won with $score"
plain rfm.txt
activations="$(sed -n 's/^Activations={ \(.*\) }$/\1/p' "$work/rfm.txt.plain" | tr ',' '\n' | grep -c '[0-9]' || true)"
want="$(same_activation "${launched[0]}" "${loaded[0]}" "${launched[1]}" "${loaded[1]}")"
[[ " $want " == *" $activations "* ]] ||
  fail "rfm.txt holds $activations activations, not $want (starts at ${launched[*]}, on the map at ${loaded[*]})"

# The achievements: chains of four or more, chips (a chain takes its cells at least), stars.
plain ap.txt >/dev/null
long=0 cells=0
for n in "${chains[@]}"; do (( n >= 4 )) && long=$((long + 1)); cells=$((cells + n)); done
[[ "$(progress chain_of_four)" == "$(( long < 100 ? long : 100 ))" ]] || fail "chain_of_four $(progress chain_of_four), $long long chains"
(( $(progress chips_destroyer) >= cells )) || fail "chips_destroyer $(progress chips_destroyer), $cells cells in chains"
[[ "$(progress stars_collector)" == "$stars" ]] || fail "stars_collector $(progress stars_collector), $stars stars"

# Level 1's funnel steps in order: start, one per move (the first four), end, the map's arrival;
# the tutorial's steps 4 and 6 come between them. The level's events stand around them in order.
funnel="$(grep -o "event: FunnelStep [0-9]*" "$log" | sed 's/.* //' | tr '\n' ' ')"
echo "funnel steps: $funnel"
want="2 "
moves=(3 5 7 8)
for ((i = 0; i < ${#taken[@]} && i < 4; ++i)); do want+="${moves[i]} "; done
want+="9 10 "
[[ "$(grep -o "event: FunnelStep [0-9]*" "$log" | sed 's/.* //' | grep -vx "4\|6" | tr '\n' ' ')" == "$want" ]] ||
  fail "funnel steps $funnel, not $want with the tutorial's"
[[ " $funnel" == *" 4 "*" 6 "* ]] || fail "no tutorial steps in the funnel: $funnel"
events="$(grep -o "event: \(FunnelStep [0-9]*\|LevelStarted\|LevelProgress [0-9]*\|LevelComplete\b\)" "$log" |
  sed 's/event: //' | tr '\n' ' ')"
[[ "$events" =~ ^LevelStarted\ FunnelStep\ 2\ .*LevelProgress\ 50\ .*LevelProgress\ 95\ .*LevelComplete\ FunnelStep\ 9\ FunnelStep\ 10\ $ ]] ||
  fail "level events out of order: $events"
echo "e2e play records ok"
