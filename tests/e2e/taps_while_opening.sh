#!/usr/bin/env bash
# A tap made while a pop-up opens reaches no scene: a tap on level 3's mount asks for its booster
# choice, and the game stops itself at that line ("MapScene: choosing boosters for level
# level003"), before the choice can open; a tap on level 1's mount is made then, waiting in the
# game's queue, and the game goes on. That press is dropped ("mapscene: press dropped while
# scene_selectbooster opens"), level 3's choice opens, and no level starts.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 2, 1 }
}"
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -40 "$log"; kill_game; exit 1; }

SDL_AUDIODRIVER=dummy launch_game --stop-at "MapScene: choosing boosters for level level003"
wait_log "MapScene: arrival state 7"
wait_log "MapScene: mount level001 at"
wait_log "MapScene: mount level003 at"
read -r x3 y3 < <(logged_centre "MapScene: mount level003")
read -r x1 y1 < <(logged_centre "MapScene: mount level001")
read -r ww wh < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')
(( x1 > 0 && y1 > 0 && x1 < ww && y1 < wh )) || fail "level 1's mount at $x1,$y1 is outside the window (${ww}x$wh)"
starts=$(grep -c "^loadingscene: entered" "$log" || true)
xdotool mousemove --window "$win" "$x3" "$y3" click 1
stopped_at "MapScene: choosing boosters for level level003"
# The game stands still before the choice has opened: this tap waits in its queue for it.
xdotool mousemove --window "$win" "$x1" "$y1" click 1
signal_game CONT
wait_log "^mapscene: press dropped while scene_selectbooster opens\|MapScene: level level001 tapped"
grep -q "MapScene: level level001 tapped" "$log" && fail "the second tap reached the map: level 1 tapped"
wait_log "^scene_selectbooster: entered"
wait_log "^SelectBoosterScene: level level003"
(( $(grep -c "^loadingscene: entered" "$log" || true) == starts )) || fail "a level started"
(( $(grep -c "^scene_selectbooster: entered" "$log") == 1 )) || fail "the booster choice opened twice"
stop_game
echo "taps while a pop-up opens ok"
