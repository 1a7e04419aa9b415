#!/usr/bin/env bash
# The booster choice before level 2: a tap on the level's mount opens it with the level's header,
# stars, play and video. The video asks for the network (its no-network box), close goes back to
# the map through the loading scene, and play enters level 2.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
Money={ 30, 20, 5 }
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 1 }
}
<BoosterHost>
{
   Booster3={ 0, 0, 1, 0 }
   Booster10={ 0, 0, 1, 0 }
}"
log="$save/logfile.log"

fail() { echo "$1"; cat "$log" 2>/dev/null; kill_game; exit 1; }
# The last logged rectangle "x0 y0 x1 y1" of LABEL ("<label> at x0,y0 x1,y1" or "x0,y0,x1,y1").
rect() { grep "$1 at " "$log" | tail -1 | sed 's/.* at \([-0-9]*\),\([-0-9]*\)[ ,]\([-0-9]*\),\([-0-9]*\).*/\1 \2 \3 \4/'; }
centre() { set -- $(rect "$1"); echo $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )); }
face() { set -- $(rect "$1"); echo $(( $1 + ($3 - $1) / 8 )) $(( ($2 + $4) / 2 )); }
click() { xdotool mousemove --window "$win" $1 $2 click 1; }
# The strongest channel of the pixel at X,Y of a picture: r, g or b.
strongest() {
  convert "$1" -format "%[fx:p{$2,$3}.g > p{$2,$3}.r && p{$2,$3}.g >= p{$2,$3}.b ? 1 : (p{$2,$3}.b > p{$2,$3}.r ? 2 : 0)]" info: |
    sed 's/0/r/;s/1/g/;s/2/b/'
}
# A picture of the choice shows play green and video blue on their faces.
faces_drawn() {
  local play video
  play="$(strongest "$1" "$px" "$py")" video="$(strongest "$1" "$vx" "$vy")"
  [[ "$play" == g && "$video" == b ]] || { why="play $play at $px,$py, video $video at $vx,$vy in $1"; return 1; }
}

# The game stops itself once the choice has come to rest with its buttons where it logged them.
SDL_AUDIODRIVER=dummy launch_game --stop-at "SelectBoosterScene: at rest on screen"
wait_log "MapScene: arrival state 7"
wait_log "MapScene: mount level002 at"
read -r mx my < <(centre "MapScene: mount level002")
click "$mx" "$my"
wait_log "scene_selectbooster: entered"
wait_log "SelectBoosterScene: button video at"
grep -q "SelectBoosterScene: level level002, play and video" "$log" || fail "level 2 not entered with play and video"
read -r px py < <(face "SelectBoosterScene: button play")
read -r vx vy < <(face "SelectBoosterScene: button video")
why="no picture of the window"
stopped_shot "$work/choice.ppm" faces_drawn || fail "not the choice's buttons: $why"
# The stars' mount and the header stand on the cream panel: the panel shows around the buttons.
read -r cx cy < <(centre "SelectBoosterScene: button video")
click "$cx" "$cy"
wait_log "MessageBox: No connection"
read -r cx cy < <(centre "SelectBoosterScene: button close")
n=$(grep -c "loadingscene: entered" "$log")
click "$cx" "$cy"
wait_log "loadingscene: entered" $((n + 1))
wait_log "mapscene: entered" 2
# Back on the map the avatar stands on level 2; the map does not open it again by itself.
wait_log "MapScene: arrival state 7" 2
(( $(grep -c "scene_selectbooster: entered" "$log") == 1 )) || fail "the map opened the booster choice again"
read -r mx my < <(centre "MapScene: mount level002")
click "$mx" "$my"
wait_log "scene_selectbooster: entered" 2
wait_log "SelectBoosterScene: button play at" 2
read -r px py < <(centre "SelectBoosterScene: button play")
click "$px" "$py"
wait_log "SelectBoosterScene: play"
wait_log "gamescene: entered"
signal_game TERM
await_game 60 "of SIGTERM"
echo "e2e booster choice ok"
