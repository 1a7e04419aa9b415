#!/usr/bin/env bash
# A save folder whose "statistics.txt" is a folder that cannot be moved aside (every
# "statistics.txt.bad" name taken, the last by a folder with files in it) cannot keep progress: the
# game says so once, on screen, naming the folder, where the player sees it (the map, after the
# loading whose first save failed), and goes on; quitting still ends with status 0.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
mkdir -p "$save/statistics.txt" "$save/statistics.txt.bad.5"
touch "$save/statistics.txt/inside" "$save/statistics.txt.bad.5/inside"
for n in "" .2 .3 .4; do echo old >"$save/statistics.txt.bad$n"; done

pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# The game stops itself once the frame with the notice is on the screen (--stop-at): the notice
# stands for 3.5 s of game time, which a busy machine may pass before a script looks.
launch_game --stop-at "OnScreenNotice: on screen at"
wait_log "Cannot write statistics.txt"
wait_log "mapscene: entered"
wait_log "MessageBox: Progress cannot be saved: .*$save"
stopped_at "OnScreenNotice: on screen at"
# Told on the map, not on the title or the loading scene before it.
entered=$(grep -n "mapscene: entered" "$log" | head -1 | cut -d: -f1)
told=$(grep -n "MessageBox: Progress cannot be saved" "$log" | head -1 | cut -d: -f1)
(( told > entered )) || { echo "told at line $told, before the map (line $entered)"; kill_game; exit 1; }
# The banner stands on the map: dark inside its left edge.
read -r x0 y0 x1 y1 <<<"$(grep "OnScreenNotice: on screen at" "$log" | tail -1 | sed 's/.* at //' | tr ',' ' ')"
banner_drawn() {
  local r g b
  read -r r g b <<<"$(pixel "$1" $((x0 + 8)) $(((y0 + y1) / 2)))"
  (( r < 90 && g < 90 && b < 90 )) || { why="no dark banner at its place ($r $g $b)"; return 1; }
  keep_shot unwritable_saves_map
}
why="no picture of the window"
stopped_shot "$work/banner.ppm" banner_drawn || { echo "$why"; kill_game; exit 1; }
stop_game
n=$(grep -c "MessageBox: Progress cannot be saved" "$log")
(( n == 1 )) || { echo "told $n times"; exit 1; }
[[ -d "$save/statistics.txt" ]] || { echo "the folder in the way was touched"; exit 1; }
echo "e2e unwritable saves ok"
