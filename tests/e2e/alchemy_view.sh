#!/usr/bin/env bash
# The alchemy board in the developer view: "--level alchemy010" passes through the start-alchemy
# scene to the board with its first task's start elements in their slots. Water dragged onto
# fire (positions from the view's log) makes steam, the task's final element; key L opens the
# alchemy log, which lists that reaction.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" 'FullScreen=0'
log="$save/logfile.log"

# Window position of element NAME from the last "alchemy waiting" line.
at() {
  grep "GameScene: alchemy waiting" "$log" | tail -1 | tr ' ' '\n' | grep "^$1@" | sed 's/^[a-z]*@//'
}

launch_game --level alchemy010
wait_log "StartAlchemyLevelScene: level alchemy010"
wait_log "GameScene: alchemy waiting, task 1, moves used 0"
water="$(at water)"; fire="$(at fire)"
[[ -n "$water" && -n "$fire" ]] || { echo "no water or fire on the board"; tail -5 "$log"; exit 1; }
import -window "$win" "$work/start.ppm"

wx="${water%,*}"; wy="${water#*,}"; fx="${fire%,*}"; fy="${fire#*,}"
xdotool mousemove --window "$win" "$wx" "$wy" mousedown 1
for k in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$win" $(( wx + (fx - wx) * k / 8 )) $(( wy + (fy - wy) * k / 8 + (k % 2) * 6 ))
done
xdotool mousemove --window "$win" "$fx" "$fy"
xdotool mouseup 1
wait_log "GameScene: alchemy element steam made"
# The reaction on screen: looked at until the picture has changed (a busy machine draws late).
changed() {
  diff="$(compare -metric AE "$work/start.ppm" "$1" null: 2>&1 || true)"
  (( ${diff%% *} > 500 ))
}
shot_until "$work/made.ppm" changed || { echo "the screen did not change after the reaction ($diff)"; exit 1; }

xdotool key --window "$win" l
wait_log "AlchemyLogScene: row water + fire = steam"
stop_game
echo "alchemy view ok"
