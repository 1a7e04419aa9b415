#!/usr/bin/env bash
# The developer board view: "--level level001" opens the level straight from the title. The
# board is on screen (chips in the bottom row's cells), a chain drawn with the mouse through the
# level's fixed first chain (three red chips the view's log places) is counted, the board waits
# again full, and chips stand in those cells again. A bad key prints the usage and exits non-zero;
# a level that does not load is named in the log and the game goes to the map instead.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
# Level 1's first-launch intro is marked as seen, so the board is not under the intro's veil.
prepare_run "$scramble" "$root" $'FullScreen=0\n<Tutorials>\n{\n  Complete = {1, 0}\n}'
log="$save/logfile.log"

status=0
"$exe" --level nonsense >"$work/bad.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || { echo "a bad level key exited 0"; exit 1; }
grep -q "usage:" "$work/bad.log" || { echo "no usage line for a bad key"; cat "$work/bad.log"; exit 1; }

# A board key whose level file does not exist: it is named, and the loading scene brings the map
# instead of a board built from defaults.
# It runs until the map is entered, then is asked to quit (SIGTERM), which must end it cleanly.
spawn_game env -C "$work/run" XDG_DATA_HOME="$work/home" "$exe" --level level099 >"$work/missing.log" 2>&1
for _ in $(seq 1 1200); do
  grep -q "mapscene: entered" "$work/missing.log" 2>/dev/null && break
  game_ended && break
  sleep 0.1
done
signal_game TERM || true  # a game that ended first is told below
await_game 60 "of SIGTERM"
status=$game_status
[[ $status -eq 0 ]] || { echo "a missing level exited $status"; cat "$work/missing.log"; exit 1; }
grep -q "Level level099 did not load" "$work/missing.log" ||
  { echo "the missing level is not named"; cat "$work/missing.log"; exit 1; }
grep -q "mapscene: entered" "$work/missing.log" || { echo "the map was not reached"; cat "$work/missing.log"; exit 1; }
grep -q "gamescene: entered" "$work/missing.log" && { echo "a board was started"; exit 1; }
rm -f "$log"

# The kind and window position of cell ROW,COL from the last logged board.
cell() {
  grep "GameScene: row $1:" "$log" | tail -1 | tr ' ' '\n' | grep "^$2=" | sed 's/^[0-9]*=//'
}
# Saturation (max - min channel, 0..255) of the pixel at X,Y of a picture: the pale cell looks are
# nearly grey, the chips are strongly coloured.
saturation() {
  convert "$1" -format "%[fx:int(255*(max(max(p{$2,$3}.r,p{$2,$3}.g),p{$2,$3}.b)-min(min(p{$2,$3}.r,p{$2,$3}.g),p{$2,$3}.b)))]" info:
}

launch_game --level level001
wait_log "GameScene: board waiting, moves used 0, 49 cells filled"
declare -a xs ys
for c in 0 1 2; do
  spec="$(cell 6 $c)"  # kind@x,y
  [[ "${spec%@*}" == "0" ]] || { echo "cell 6,$c is not a red chip: $spec"; exit 1; }
  pos="${spec#*@}"; xs[$c]="${pos%,*}"; ys[$c]="${pos#*,}"
done
step=$(( xs[1] - xs[0] ))
(( step > 10 )) || { echo "cells too close: ${xs[*]}"; exit 1; }
probe() {  # probe PICTURE COLUMN: saturation a quarter cell left of the cell centre
  saturation "$1" $(( xs[$2] - step / 4 )) "${ys[$2]}"
}
chips_drawn() {
  local c s a b
  for c in 0 1 2; do
    s="$(probe "$1" $c)"
    (( s > 60 )) || { why="no chip drawn at cell 6,$c (saturation $s)"; return 1; }
  done
  # The board's own checkerboard: the cell looks above two neighbouring chips differ.
  a="$(look "$1" 0)"
  b="$(look "$1" 1)"
  [[ "$a" != "$b" ]] || { why="cell looks do not alternate ($a, $b)"; return 1; }
}
look() { convert "$1" -format "%[fx:int(255*p{$(( xs[$2] - step * 3 / 10 )),$(( ys[$2] - step * 42 / 100 ))}.r)]" info:; }
shot_until "$work/before.ppm" chips_drawn || { echo "$why"; kill_game; exit 1; }

take_chain "${xs[0]} ${ys[0]} ${xs[1]} ${ys[1]} ${xs[2]} ${ys[2]}"
wait_log "GameScene: move 1 counted"
grep -q "^Board: chain of 3 taken: 6,0 6,1 6,2$" "$log" || { echo "not the drawn chain taken"; grep "^Board: chain" "$log"; exit 1; }
wait_log "GameScene: board waiting, moves used 1, 49 cells filled"
# Level 1's next tutorial chain darkens every other cell: its own cells are drawn clear. Without
# that step the chips are back in the chain's cells.
tutorial_cells_clear() {
  local cells rc spec pos s
  cells="$(grep "tutorial: step 2 begins" "$log" | tail -1 | sed 's/.*cells://')"
  for rc in $cells; do
    spec="$(cell "${rc%,*}" "${rc#*,}")"; pos="${spec#*@}"
    s="$(saturation "$1" $(( ${pos%,*} - step / 4 )) "${pos#*,}")"
    (( s > 60 )) || { why="the tutorial's cell $rc is not drawn clear (saturation $s)"; return 1; }
  done
}
chips_back() {
  local c s
  for c in 0 1 2; do
    s="$(probe "$1" $c)"
    (( s > 60 )) || { why="no chip back at cell 6,$c (saturation $s)"; return 1; }
  done
}
move_drawn() {
  if grep -q "tutorial: step 2 begins" "$log"; then tutorial_cells_clear "$1"; else chips_back "$1"; fi
}
shot_until "$work/after.ppm" move_drawn || { echo "$why"; kill_game; exit 1; }
stop_game
echo "board view ok"
