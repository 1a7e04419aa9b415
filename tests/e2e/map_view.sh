#!/usr/bin/env bash
# The level map of a player past the first launch (only level 1 open): water beside the stage,
# mounts with numbers, a drag that scrolls the strip and stops at both ends, Escape and a tap on a
# closed mount that do nothing, and a tap on level 1 that opens it.
set -euo pipefail
exe="$1"
root="$2"
scramble="$3/tools/scramble/scramble"
[[ -d "$root/data" ]] || { echo "no data folder: run tools/build-data.sh first"; exit 1; }
source "$(dirname "$0")/common.sh"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"

pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
# The last logged rectangle of a mount: "x0 y0 x1 y1".
mount() { grep "MapScene: mount $1 at" "$log" | tail -1 | sed 's/.* at \([-0-9,]*\) .*/\1/' | tr ',' ' '; }
position() { grep "MapScene: position" "$log" | tail -1 | sed 's/.*position \([-0-9]*\) (limits \([-0-9]*\)\.\.\([-0-9]*\)).*/\1 \2 \3/'; }
# drag X Y DY: a press, ten moves, a release, in one go.
drag() {
  local steps=() i
  for i in $(seq 1 10); do steps+=(sleep 0.02 mousemove --window "$win" "$1" $(( $2 + $3 * i / 10 ))); done
  xdotool mousemove --window "$win" "$1" "$2" mousedown 1 "${steps[@]}" mouseup 1
}

cd "$work/run"
XDG_DATA_HOME="$work/home" "$exe" >"$work/out.log" 2>&1 &
pid=$!
cd - >/dev/null
wait_for_window "$pid"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
w="${geometry%x*}"; h="${geometry#*x}"
wait_log "MapScene: arrival state 7"
wait_log "MapScene: mount level001 at"
import -window "$win" "$work/map.png"

# Water at the left edge, the stage's meadow at the centre column, the open mount's rim.
read -r r g b <<<"$(pixel "$work/map.png" 4 $((h / 2)))"
echo "edge: $r $g $b"
(( b > r + 40 && b > 100 )) || { echo "no water beside the stage"; exit 1; }
read -r x0 y0 x1 y1 <<<"$(mount level001)"
echo "level 1 mount: $x0 $y0 $x1 $y1"
(( x0 > 0 && x1 < w && y0 > 0 && y1 < h )) || { echo "level 1 is not on screen"; exit 1; }
read -r r g b <<<"$(pixel "$work/map.png" $((x0 + 6)) $((y0 + (y1 - y0) / 2)))"
echo "beside the mount: $r $g $b"
(( g > r && g > b )) || { echo "no meadow around the mounts"; exit 1; }
grep -q "MapScene: mount level002 at .* closed" "$log" || { echo "level 2 is not a closed mount"; exit 1; }

# Escape and a tap on a closed mount: nothing opens.
xdotool key --window "$win" Escape
read -r cx0 cy0 cx1 cy1 <<<"$(mount level002)"
xdotool mousemove --window "$win" $(( (cx0 + cx1) / 2 )) $(( (cy0 + cy1) / 2 )) click 1
sleep 0.3
kill -0 "$pid" || { echo "the game quit"; exit 1; }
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
import -window "$win" "$work/top.png"
drag $((w / 2)) $((h / 5)) $((h * 3 / 5))
sleep 0.3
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
kill -TERM "$pid"
wait "$pid" || { echo "exit status $?"; cat "$work/out.log"; exit 1; }
echo "map view ok"
