#!/usr/bin/env bash
# The continue offer and the wheel, through the test tools:
#  1. "--level level003 --popup continue" opens the offer during play once the board waits; the
#     purchase raises the level's moves, the HUD's counter shows another number than at the start
#     of the level, and play goes on.
#  2. On a data copy whose "WheelReward" is eight 5s and whose level003 has one move,
#     "--popup continue-lost" opens the offer after the one chain ends the level without its
#     goal; the level-fail tutorial shows after 1.5 s, two taps (each once its text is up) read
#     it, the wheel opens, its free stop gives 2 moves and "to game", and the board waits for input
#     again. The offer is hidden under the wheel (the layout check's pop-up stacking).
#  After 1 and 2 the HUD back at rest has its buttons and the diamonds counter in the window,
#  apart from one another (the layout check's HUD rests).
#  3. On a copy with eight 2s: the free spin, then a paid one, and SIGKILL during its run-out.
#     A restart adds that diamond once; a second restart adds nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
Money={ 200, 0, 5 }"
log="$save/logfile.log"
seed="$save/settings.txt.seed"
cp "$save/settings.txt" "$seed"

rect() { grep "$1 at" "$log" | tail -1 | sed 's/.* at //'; }
# counted PATTERN: the number of lines of $log matching PATTERN.
counted() { grep -c -- "$1" "$log" || true; }
# hud_back COUNTER_LINES: once the level is back from the pop-ups over it, its HUD rests and the
# diamonds counter is logged again (COUNTER_LINES were logged before); the HUD's buttons and the
# counter then stand in the window, apart from one another.
hud_back() {
  wait_log "^GameScene: resting HUD" 2
  wait_log "^scene_gamescene: counter diamonds part icon at " $(( $1 + 1 ))
  local size
  size="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
  python3 "$(dirname "$0")/layout_check.py" "${size%x*}" "${size#*x}" --hud < "$log" ||
    { echo "the HUD after the pop-ups"; exit 1; }
}
centre() { local r; IFS=, read -r -a r <<<"$(rect "$1")"; echo "$(( (r[0] + r[2]) / 2 )) $(( (r[1] + r[3]) / 2 ))"; }
click() { local x y; read -r x y <<<"$(centre "$1")"; xdotool mousemove --window "$win" "$x" "$y" click 1; }
start() {  # start ARGS...: the game in the run folder, fresh log
  rm -f "$log"
  launch_game "$@"
}
# A data copy with edited (scrambled) files: edit_data FILE SED-EXPRESSION
copy_data() {
  rm -rf "$work/run/data"
  cp -r "$root/data" "$work/run/data"
}
edit_data() {
  local f
  f="$(find "$work/run/data" -name "$1" | head -1)"
  "$scramble" "$f" "$work/edit.plain"
  sed -i "$2" "$work/edit.plain"
  "$scramble" "$work/edit.plain" "$f"
}

# ---- 1. During play
# The HUD's moves counter as a crop geometry, from "GameScene: HUD pause ... moves x0,y0,x1,y1 ...".
moves_crop() {
  local r
  IFS=, read -r -a r <<<"$(grep "GameScene: HUD pause " "$log" | tail -1 | sed 's/.* moves \([0-9,-]*\) .*/\1/')"
  echo "$(( r[2] - r[0] ))x$(( r[3] - r[1] ))+${r[0]}+${r[1]}"
}
shoot_moves() {  # shoot_moves NAME: the moves counter now, as $work/NAME.ppm
  import -window "$win" "$work/shot.ppm"
  convert "$work/shot.ppm" -crop "$(moves_crop)" +repage "$work/$1.ppm"
}
differs() { [[ "$(compare -metric AE "$work/$1.ppm" "$work/$2.ppm" null: 2>&1 || true)" != 0 ]]; }

# The counter as the level starts (19 moves), once the HUD at rest is on the screen.
start --level level003
wait_log "GameScene: board waiting, moves used 0"
wait_log "GameScene: HUD at rest on screen"
shoot_moves plain
stop_game

start --level level003 --popup continue
wait_log "scene_continue: button continue at"
wait_log "ContinueGameScene: offered in game"
counters=$(counted "^scene_gamescene: counter diamonds part icon at ")
click "scene_continue: button continue"
wait_log "ContinueGameScene: continue bought for 90 + 0 diamonds, moves now 24"
wait_log "gamescene: resumed"
hud_back "$counters"
# The HUD shows the bought moves: once it is back at rest on the screen, its counter no longer
# looks as it did at the start.
wait_log "GameScene: HUD at rest on screen" 2
shoot_moves bought
differs bought plain || { echo "the HUD's moves counter did not change after the purchase"; exit 1; }
stop_game

# ---- 2. After a loss: tutorial, wheel, two more moves
copy_data
edit_data gameplay.desc 's/^WheelReward = .*/WheelReward = {5, 5, 5, 5, 5, 5, 5, 5}/'
edit_data level003.lvl '0,/FullMoves = {[0-9]*}/s//FullMoves = {1}/'
cp "$seed" "$save/settings.txt"
start --level level003 --popup continue-lost
wait_log "GameScene: board waiting, moves used 0"
# The first chain of three neighbouring chips of one kind in the logged board.
chain="$(grep "GameScene: row " "$log" | tail -7 | python3 -c '
import sys
cells = {}
for line in sys.stdin:
    head, _, rest = line.partition(":")[2].partition(":")
    r = int(head.split()[-1])
    for item in rest.split():
        c, _, spec = item.partition("=")
        kind, _, pos = spec.partition("@")
        cells[(r, int(c))] = (int(kind), pos)
def grow(path):
    if len(path) == 3: return path
    r, c = path[-1]
    for dr in (-1, 0, 1):
        for dc in (-1, 0, 1):
            n = (r + dr, c + dc)
            if n in cells and n not in path and cells[n][0] == cells[path[0]][0]:
                found = grow(path + [n])
                if found: return found
    return None
for cell, (kind, pos) in sorted(cells.items()):
    if 0 <= kind < 6:
        found = grow([cell])
        if found:
            print(" ".join(cells[x][1] for x in found)); break
')"
[[ -n "$chain" ]] || { echo "no chain of three on the board"; exit 1; }
take_chain "$chain"
wait_log "ContinueGameScene: offered after a loss"
wait_log "level-fail tutorial started, 2 steps"
offered="$(grep -n "offered after a loss" "$log" | cut -d: -f1)"
started="$(grep -n "level-fail tutorial started" "$log" | cut -d: -f1)"
(( started > offered )) || { echo "the tutorial did not wait"; exit 1; }
# Each step takes a tap once its text stands on the screen.
read -r hx hy <<<"$(centre "scene_continue: button continue")"
wait_log "tutorial: step 0 at rest on screen"
xdotool mousemove --window "$win" "$hx" $(( hy - 120 )) click 1
wait_log "tutorial: step 1 begins"
wait_log "tutorial: step 1 at rest on screen"
xdotool mousemove --window "$win" "$hx" $(( hy - 120 )) click 1
wait_log "level-fail tutorial done"
wait_log "scene_continue: button wheel at"
click "scene_continue: button wheel"
wait_log "scene_wheel: entered"
wait_log "scene_wheel: button spin at"
# The wheel at rest is on screen: its sector pictures are pale, unlike the dark level under them.
wait_log "scene_wheel: at rest on screen"
IFS=, read -r -a s <<<"$(rect "scene_wheel: button spin")"
import -window "$win" "$work/wheel.ppm"
bright="$(convert "$work/wheel.ppm" -crop "200x100+$(( (s[0] + s[2]) / 2 - 100 ))+$(( s[1] - 260 ))" -format "%[fx:int(255*mean)]" info:)"
(( bright > 100 )) || { echo "no wheel above the spin button ($bright)"; exit 1; }
keep_shot wheel_over_offer
# The offer under the wheel is hidden: the wheel stands over the dimmed level, as after its prize.
wait_log "scene_wheel: drawn over "
python3 "$(dirname "$0")/layout_check.py" 0 0 --stack < "$log" || { echo "the offer shows under the wheel"; exit 1; }
click "scene_wheel: button spin"
wait_log "WheelOfFortune: prize 5 gives 2 more moves"
keep_shot wheel_prize
counters=$(counted "^scene_gamescene: counter diamonds part icon at ")
click "scene_wheel: button togame"
wait_log "gamescene: resumed"
wait_log "GameScene: board waiting, moves used 1"
hud_back "$counters"
stop_game

# ---- 3. A paid prize over a crash
copy_data
edit_data gameplay.desc 's/^WheelReward = .*/WheelReward = {2, 2, 2, 2, 2, 2, 2, 2}/'
money() { "$scramble" "$save/settings.txt" "$work/settings.plain"; sed -n 's/^Money={ \([0-9]*\),.*/\1/p' "$work/settings.plain"; }
# The paid spin lands in the save while the wheel still turns (the save goes out on the game's
# writer thread: the script waits for the file); the game stops itself as the paid spin's
# run-out starts (the second "stopping", the free spin's being the first), and is killed there.
cp "$seed" "$save/settings.txt"
start --popup wheel --stop-at "2:WheelOfFortune: stopping, prize 2"
wait_log "scene_wheel: button spin at"
click "scene_wheel: button spin"
wait_log "WheelOfFortune: prize 2 given"
click "scene_wheel: button spin"
wait_log "WheelOfFortune: spin for 5 diamonds, prize 2"
for _ in $(seq 1 600); do
  [[ "$(money)" == 196 ]] && grep -q "PendingPrize" "$work/settings.plain" && break
  sleep 0.1
done
[[ "$(money)" == 196 ]] || { echo "the paid spin was not saved before the run-out"; cat "$work/settings.plain"; exit 1; }
click "scene_wheel: button spin"
stopped_at "WheelOfFortune: stopping, prize 2" 2
kill_game
await_game 60 "of SIGKILL"
[[ "$(money)" == 196 ]] || { echo "the paid spin was not saved before the run-out"; cat "$work/settings.plain"; exit 1; }
for restart in 1 2; do
  start
  wait_log "mapscene: entered"
  stop_game
  [[ "$(money)" == 197 ]] || { echo "restart $restart: diamonds $(money), not 197"; exit 1; }
  given=$(grep -c "prize 2 of an unfinished spin given" "$work/out.log" || true)
  (( given == (restart == 1 ? 1 : 0) )) || { echo "restart $restart: the prize was given $given times"; exit 1; }
done
echo "e2e continue offer ok"
