#!/usr/bin/env bash
# The level map of a player past the first launch (only level 1 open): water beside the stage,
# mounts with numbers, a drag that scrolls the strip and stops at both ends, Escape and a tap on a
# closed mount that do nothing, and a tap on level 1 that opens it. Chains drawn from the cells
# the in-game scene logs (its tutorial's first) play level 1 to its win; the map comes back with
# the arrival states in order, the reveal, level 1's stars, the avatar's walk to level 2 and the
# bridge's completion with its zoom, then opens level 2 by itself.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"

pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
# The last logged rectangle of a mount: "x0 y0 x1 y1".
mount() { grep "MapScene: mount $1 at" "$log" | tail -1 | sed 's/.* at \([-0-9,]*\) .*/\1/' | tr ',' ' '; }
position() { grep "MapScene: position" "$log" | tail -1 | sed 's/.*position \([-0-9]*\) (limits \([-0-9]*\)\.\.\([-0-9]*\)).*/\1 \2 \3/'; }
# drag X Y DY: a press, ten moves, a release, in one go (xdotool paces the moves as a hand would,
# so the map sees a drag over several frames; the script waits for the map's line after it).
drag() {
  local steps=() i
  for i in $(seq 1 10); do steps+=(sleep 0.02 mousemove --window "$win" "$1" $(( $2 + $3 * i / 10 ))); done
  xdotool mousemove --window "$win" "$1" "$2" mousedown 1 "${steps[@]}" mouseup 1
}

# The game stops itself as the second arrival's reveal shows (below): the zoom on the bridge
# follows it by half a second of game time, which a busy machine may pass before a script looks;
# and again once the zoom's full scale is on the screen, which holds only for a while.
launch_game --stop-at "2:MapScene: arrival state 1," --stop-at "MapScene: zoomed in on screen"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
w="${geometry%x*}"; h="${geometry#*x}"
wait_log "MapScene: arrival state 7"
wait_log "MapScene: mount level001 at"
read -r x0 y0 x1 y1 <<<"$(mount level001)"
echo "level 1 mount: $x0 $y0 $x1 $y1"
(( x0 > 0 && x1 < w && y0 > 0 && y1 < h )) || { echo "level 1 is not on screen"; exit 1; }
# Water at the left edge, the stage's meadow beside the open mount, once the map standing still
# is on the screen.
map_drawn() {
  read -r r g b <<<"$(pixel "$1" 4 $((h / 2)))"
  (( b > r + 40 && b > 100 )) || { why="no water beside the stage ($r $g $b)"; return 1; }
  read -r r g b <<<"$(pixel "$1" $((x0 + 6)) $((y0 + (y1 - y0) / 2)))"
  (( g > r && g > b )) || { why="no meadow around the mounts ($r $g $b)"; return 1; }
}
wait_log "MapScene: still on screen"
import -window "$win" "$work/map.ppm"
map_drawn "$work/map.ppm" || { echo "$why"; exit 1; }
grep -q "MapScene: mount level002 at .* closed" "$log" || { echo "level 2 is not a closed mount"; exit 1; }

# Escape and a tap on a closed mount: no level opens, a notice says which win opens it. A tapped
# level is named as the map takes the release (which comes after the Escape), and the map says
# when the release met a closed mount, so the log is looked at once that line is in it.
xdotool key --window "$win" Escape
read -r cx0 cy0 cx1 cy1 <<<"$(mount level002)"
tx=$(( (cx0 + cx1) / 2 )) ty=$(( (cy0 + cy1) / 2 ))
xdotool mousemove --window "$win" "$tx" "$ty" click 1
wait_log "mapscene: touch up $tx,$ty"
wait_log "MapScene: tap on a closed level's mount"
wait_log "MessageBox: Not open yet: Win level 1 to open this one."
! game_ended || { echo "the game quit"; exit 1; }
grep -q "MapScene: level .* tapped\|loadingscene: entered.*" <(sed -n '/arrival state 7/,$p' "$log") &&
  { echo "a closed mount or Escape opened something"; exit 1; }

# Dragging down shows the stages further up, up to the upper limit; dragging up comes back to the
# lower limit. Each drag coasts and stops, and the map logs where it stands.
read -r p lower upper <<<"$(position)"
echo "position $p in $lower..$upper"
(( p == lower )) || { echo "the map does not start at its lower end"; exit 1; }
for _ in $(seq 1 12); do
  n=$(grep -c "MapScene: position" "$log")
  drag $((w / 2)) $((h / 5)) $((h * 3 / 5))
  wait_log "MapScene: position" $((n + 1))
  read -r p lower upper <<<"$(position)"
  (( p == upper )) && break
done
echo "after dragging down: $p"
(( p == upper )) || { echo "the map never reached its upper end"; exit 1; }
keep_shot map_top
n=$(grep -c "MapScene: position" "$log")
drag $((w / 2)) $((h / 5)) $((h * 3 / 5))
wait_log "MapScene: position" $((n + 1))
read -r p lower upper <<<"$(position)"
(( p == upper )) || { echo "the map went past its upper end: $p"; exit 1; }
for _ in $(seq 1 12); do
  n=$(grep -c "MapScene: position" "$log")
  drag $((w / 2)) $((h * 4 / 5)) $((-h * 3 / 5))
  wait_log "MapScene: position" $((n + 1))
  read -r p lower upper <<<"$(position)"
  (( p == lower )) && break
done
echo "after dragging up: $p"
(( p == lower )) || { echo "the map never came back to its lower end"; exit 1; }

# Level 1 opens straight into the board.
read -r x0 y0 x1 y1 <<<"$(mount level001)"
xdotool mousemove --window "$win" $(( (x0 + x1) / 2 )) $(( (y0 + y1) / 2 )) click 1
wait_log "MapScene: starting level level001"
wait_log "gamescene: entered"

# ---- The level played to its win (its tutorial's chains first), then back on the map ----
wait_long() {  # wait_long PATTERN [COUNT]: as wait_log, for the level's end bonus and the loadings
  follow_log "$1" "${2:-1}" 240 && { echo "${SECONDS} s: $1${2:+ ($2)}"; return 0; }
  echo "log never showed: $1"; cat "$log"; kill_game; exit 1
}
play_level
grep -q "GameScene: level ended, won" "$log" || { echo "level 1 was not won"; grep "GameScene: level ended" "$log"; exit 1; }
wait_long "mapscene: entered" 2
# The second arrival: the reveal (state 1), the bridge's completion and zoom, the avatar's walk;
# level 1 is listed to open the next level by itself, so state 6 starts level 2.
# The reveal's picture (the game has stopped itself right after logging the state) and the
# zoom's (stopped once its full scale is on the screen), in the order the game comes to them: on
# a busy machine the zoom can come first. Before them the log holds the first arrival's state 1.
revealed=""
for n in 2 3; do
  wait_log "MapScene: arrival state 1,\|MapScene: zoomed in on screen" "$n"
  wait_stopped "the reveal or the zoom"
  if [[ -z "$revealed" ]] && (( $(grep -c "MapScene: arrival state 1," "$log") == 2 )); then
    import -window "$win" "$work/back_reveal.ppm" || true
    revealed=1
  else
    import -window "$win" "$work/back_zoom.ppm"
  fi
  signal_game CONT
done
wait_log "MapScene: zoom on"
wait_log "MapScene: arrival state 5," 2
keep_shot map_back_rest
wait_log "MapScene: arrival state 6," 2
wait_log "MapScene: choosing boosters for level level002"
grep -q "MapScene: piece bridge of level001 plays its completion" "$log" || { echo "the bridge did not come alive"; exit 1; }
grep -q "MapScene: zoom out" "$log" || { echo "the zoom never came out"; exit 1; }
second="$(awk '/mapscene: entered/ { n++ } n == 2' "$log")"
states="$(grep -o "arrival state [0-9]" <<<"$second" | awk '{ printf "%s", $3 }')"
# A slow frame may let state 7 come before the booster choice takes over.
[[ "$states" == "123456" || "$states" == "1234567" ]] || { echo "arrival states on the return: $states"; exit 1; }
# The avatar stands on level 1 as the walk starts and on level 2 once it is over.
mount() { grep "MapScene: mount $1 at" <<<"$second" | tail -1 | sed 's/.* at \([-0-9,]*\) .*/\1/' | tr ',' ' '; }
avatar_at() { grep "arrival state $1," <<<"$second" | sed 's/.*avatar at \([-0-9]*\),\([-0-9]*\).*/\1 \2/'; }
near_mount() {  # near_mount KEY X Y: the point lies on the mount's logged rectangle
  read -r mx0 my0 mx1 my1 <<<"$(mount "$1")"
  (( $2 >= mx0 - 2 && $2 <= mx1 + 2 && $3 >= my0 - 2 && $3 <= my1 + 2 ))
}
read -r ax ay <<<"$(avatar_at 2)"
near_mount level001 "$ax" "$ay" || { echo "the avatar did not start on level 1: $ax,$ay"; exit 1; }
read -r ax ay <<<"$(avatar_at 6)"
near_mount level002 "$ax" "$ay" || { echo "the avatar did not walk to level 2: $ax,$ay"; exit 1; }
# Level 1 now wears stars above its mount: the strip above it is warm. The reveal's picture is
# taken: by state 5 the booster choice of the level that opens by itself may already cover it.
read -r x0 y0 x1 y1 <<<"$(mount level001)"
warmth() { convert "$1" -crop "$((x1 - x0))x$(( (y1 - y0) * 2 / 3 ))+$x0+$((y0 - (y1 - y0) / 2))" -format "%[fx:int(255*(mean.r-mean.b))]" info:; }
echo "warmth above level 1: $(warmth "$work/back_reveal.ppm")"
(( $(warmth "$work/back_reveal.ppm") > 30 )) || { echo "no stars above level 1"; exit 1; }
# Levels past the revealed ones stay hidden until the next start; the zoom changed the picture.
grep -q "MapScene: mount level006 at" <<<"$second" && { echo "level 6 shows during its hiding"; exit 1; }
[[ "$(convert "$work/back_zoom.ppm" -format "%#" info:)" != "$(convert "$work/back_reveal.ppm" -format "%#" info:)" ]] ||
  { echo "the zoom did not show"; exit 1; }
# Level 2 opened by itself: its booster choice waits for the player.
wait_long "SelectBoosterScene: level level002, play"
stop_game
echo "map view ok"
