#!/usr/bin/env bash
# Level 1's tutorial from a fresh save folder: after the comics the intro step shows the
# character and its text (every step's at one size); a tap moves on to the first chain step.
# While a chain step runs a drag over other cells and the pause button do nothing; the step's own
# chain (the cells each step logs as it begins) moves the tutorial on. Past the last step
# "settings.txt" holds level 1 in "<Tutorials>" "Complete", and playing level 1 again shows no
# tutorial.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root"
log="$save/logfile.log"

start_game() {
  : >"$log" 2>/dev/null || true
  launch_game "$@"
}
# The window point of cell ROW,COL on the last logged board.
point() {
  grep "GameScene: row $1:" "$log" | tail -1 | tr ' ' '\n' | grep "^$2=" | sed 's/^[0-9]*=[0-9-]*@//'
}
# The cells of step N as "r,c r,c ...", from its "begins" line.
step_cells() { grep "tutorial: step $1 begins, cells:" "$log" | tail -1 | sed 's/.*cells://'; }
# points "r,c r,c ...": the cells' window points, "x,y x,y ...".
points() {
  local rc out=""
  for rc in $1; do out+="$(point ${rc%,*} ${rc#*,}) "; done
  echo "$out"
}
# drag "r,c r,c ...": presses the first cell, moves through the others, releases; then waits for
# the board's line about the release.
drag() {
  local -a p=($(points "$1"))
  local n q
  n=$(grep -c "^Board: release" "$log" || true)
  xdotool mousemove --window "$win" "${p[0]%,*}" "${p[0]#*,}" mousedown 1
  for q in "${p[@]:1}"; do xdotool mousemove --window "$win" "${q%,*}" "${q#*,}"; done
  xdotool mouseup 1
  wait_log "^Board: release" $((n + 1))
}
# tap_step N PATTERN: once tutorial step N takes a tap (the game's line, logged when the frame that
# shows it ready is on the screen: its text up, the board's fade in), a tap on the board's middle
# cell; then waits for PATTERN.
tap_step() {
  local p
  wait_log "GameScene: tutorial step $1 takes a tap"
  p="$(point 3 3)"
  xdotool mousemove --window "$win" "${p%,*}" "${p#*,}" click 1
  wait_log "$2"
}
# Mean brightness (0..255) and blue minus red of a WxH crop centred on X,Y of a picture.
crop_stats() {
  convert "$1" -crop "$4x$5+$(( $2 - $4 / 2 ))+$(( $3 - $5 / 2 ))" -scale 1x1\! \
    -format "%[fx:int(255*(r+g+b)/3)] %[fx:int(255*(b-r))]" info:
}

# ---- First launch: comics, then level 1 with its intro ----
# The game stops itself once the intro's panel stands still with the character grown in.
start_game --stop-at "tutorial: step 0 at rest on screen"
wait_log "comics: entered"
xdotool key --window "$win" Escape
wait_log "tutorial: level001 starts at step 0 of 4"
wait_log "GameScene: board waiting, moves used 0"
wait_log "tutorial: text box at"
read -r tx ty cx cy <<<"$(grep "tutorial: text box at" "$log" | tail -1 |
  sed -E 's/.*text box at ([-0-9]+),([-0-9]+), character at ([-0-9]+),([-0-9]+).*/\1 \2 \3 \4/')"
# The light panel and the character, in the frame the game stopped at.
intro_drawn() {
  local light clight blue
  read -r light _ <<<"$(crop_stats "$1" "$tx" "$ty" 160 60)"
  read -r clight blue <<<"$(crop_stats "$1" "$cx" "$cy" 30 30)"
  (( light > 150 )) || { why="no text panel at $tx,$ty (brightness $light)"; return 1; }
  (( clight > 120 && blue > 20 )) || { why="no character at $cx,$cy (brightness $clight, blue $blue)"; return 1; }
  echo "intro: panel brightness $light, character brightness $clight, blue $blue"
  keep_shot tutorial_intro
}
why="no picture of the window"
stopped_shot "$work/intro.ppm" intro_drawn || { echo "$why"; exit 1; }

tap_step 0 "tutorial: step 1 begins"
chain1="$(step_cells 1)"
[[ "$chain1" == " 6,0 6,1 6,2" ]] || { echo "step 1 cells: $chain1"; exit 1; }

# A drag over cells the step locks and a press on pause change nothing: the next move counted is
# the step's own chain, and the pause never opens.
drag "5,0 5,1 5,2 5,3"
grep "^Board: release" "$log" | tail -1 | grep -q "no chain" || { echo "a drag over locked cells drew a chain"; exit 1; }
read -r px py <<<"$(grep "GameScene: HUD pause" "$log" | tail -1 | sed -E 's/.*pause ([-0-9]+),([-0-9]+).*/\1 \2/')"
xdotool mousemove --window "$win" "$px" "$py" click 1
take_chain "$(points "$chain1")"
wait_log "tutorial: step 2 begins"
grep -q "GameScene: move 1 counted" "$log" || { echo "the step's chain was not counted"; exit 1; }
grep -qi "pause[a-z]*: entered\|GameScene: no pause scene" "$log" && { echo "pause opened during a chain step"; exit 1; }

wait_log "GameScene: board waiting, moves used 1"
take_chain "$(points "$(step_cells 2)")"
wait_log "tutorial: step 3 begins"
grep -q "GameScene: move 2 counted" "$log" || { echo "the second chain was not counted"; exit 1; }
grep -q "GameScene: move 3 counted" "$log" && { echo "a locked drag was counted"; exit 1; }

wait_log "GameScene: board waiting, moves used 2"
tap_step 3 "tutorial: level001 complete"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
stop_game
# The steps' texts lie in their panel and read at one size.
python3 "$(dirname "$0")/layout_check.py" "${geometry%x*}" "${geometry#*x}" < "$log" || { echo "the tutorial's texts"; exit 1; }
"$scramble" "$save/settings.txt" "$work/settings.plain"
awk '/<Tutorials>/ { t = 1 } t && /Complete=\{ 1, 0 \}/ { ok = 1 } END { exit !ok }' "$work/settings.plain" ||
  { echo "level 1 not in the completed tutorials"; cat "$work/settings.plain"; exit 1; }

# ---- Level 1 again: a completed tutorial does not run again ----
start_game --level level001
wait_log "tutorial: level001 is complete; not shown again"
wait_log "GameScene: board waiting, moves used 0"
! grep -q "tutorial: level001 starts at step" "$log" || { echo "the completed tutorial ran again"; exit 1; }
stop_game
echo "tutorial level 1 ok"
