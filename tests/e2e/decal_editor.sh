#!/usr/bin/env bash
# The decal editor: "--level level002 --decal-editor" shows the decal picker beside the board. A
# template dragged from the picker to the right of the board becomes a decal; a press selects it,
# F mirrors it, Q widens it and "de_save" writes the level's decal file into the save folder,
# which tools/scramble turns back into text. A new run with "--level level002" draws the decal.
# The board stands clear of the pickers and of the level's name, the keys' help clear of the board
# and of the window's edges. The window is the default one (1024x768 on the 1280x1024 screen), or
# $PQ_DECAL_SHAPE (on a screen larger than it); its screenshot is kept in $PQ_E2E_SHOTS when set.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" 'FullScreen=0'
[[ -z "${PQ_DECAL_SHAPE:-}" ]] || shape_window "$PQ_DECAL_SHAPE"
log="$save/logfile.log"

status=0
"$exe" --decal-editor >"$work/bad.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || { echo "--decal-editor without --level exited 0"; exit 1; }
grep -q "usage:" "$work/bad.log" || { echo "no usage line"; cat "$work/bad.log"; exit 1; }

pixel() {  # pixel PICTURE X Y: "r,g,b" in 0..255
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
start() {  # start ARGS...: the game in the run folder, its window in $win
  rm -f "$log"
  launch_game "$@"
}

start --level level002 --decal-editor
wait_log "DecalEditorScene: .* decal textures"
line="$(grep "DecalEditorScene: .* decal textures" "$log" | tail -1)"
read -r px py bx by cell sx sy < <(echo "$line" |
  sed -E 's/.*slot 1 at ([0-9]+),([0-9]+); board at ([0-9]+),([0-9]+), cell ([0-9]+); save at ([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5 \6 \7/')
(( cell > 10 )) || { echo "bad editor line: $line"; exit 1; }
read -r ww wh < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ { sub("x", " ", $2); print $2 }')
[[ -z "${PQ_DECAL_SHAPE:-}" || "${ww}x$wh" == "$PQ_DECAL_SHAPE" ]] || { echo "the window is ${ww}x$wh"; exit 1; }
wait_log "GameScene: board waiting"
wait_log "decaleditor: text help at"
wait_log "decaleditor: text level at"
keep_shot "decal_editor_${ww}x$wh"
read -r f0 f1 f2 f3 pr < <(echo "$line" |
  sed -E 's/.*frame at ([-0-9]+),([-0-9]+),([-0-9]+),([-0-9]+); pickers end at ([-0-9]+).*/\1 \2 \3 \4 \5/')
# The pickers, their arrows, the selection's outline and the save button end left of the frame.
(( pr < f0 )) || { echo "the pickers end at $pr, over the board's frame $f0,$f1,$f2,$f3"; exit 1; }
# The level's name and the keys' help stand clear of the board's frame and inside the window, an
# eighth of a cell from its sides (the notes keep a quarter).
for note in level help; do
  read -r h0 h1 h2 h3 < <(grep "decaleditor: text $note at" "$log" | tail -1 |
    sed -E "s/.*$note at ([-0-9]+),([-0-9]+),([-0-9]+),([-0-9]+) .*/\1 \2 \3 \4/")
  if (( h0 < f2 && f0 < h2 && h1 < f3 && f1 < h3 )); then
    echo "the $note at $h0,$h1,$h2,$h3 lies over the board's frame $f0,$f1,$f2,$f3"; exit 1
  fi
  (( h0 >= cell / 8 && h1 >= 2 && h2 <= ww - cell / 8 && h3 <= wh - 2 )) ||
    { echo "the $note at $h0,$h1,$h2,$h3 touches the ${ww}x$wh window's edge"; exit 1; }
done
# The drop point: right of the board's frame, halfway to the window's edge.
dx=$(( (f2 + ww) / 2 ))
dy=$by
(( dx > f2 + 8 && dx < ww - 8 )) || { echo "no room right of the frame $f0,$f1,$f2,$f3 in a ${ww}x$wh window"; exit 1; }
# The picker is drawn: its first slot shows a template over the pale slot (a frame or two after
# the log line on a busy machine).
picker_drawn() { [[ "$(pixel "$1" "$px" "$py")" != "$(pixel "$1" "$dx" "$dy")" ]]; }
shot_until "$work/editor.ppm" picker_drawn || { echo "no picker drawn"; exit 1; }
before="$(pixel "$work/editor.ppm" "$dx" "$dy")"

# A press on the frame's top right corner keeps the editor (its way back, the in-game scene's pause
# square in the window's corner, stays off the frame): the picker's press below is the editor's.
xdotool mousemove --window "$win" $(( f2 - 6 )) $(( f1 + 6 )) click 1
xdotool mousemove --window "$win" "$px" "$py"
xdotool mousedown 1
wait_log "DecalEditorScene: picker slot 1 picked\|DecalEditorScene: back to the board view"
! grep -q "DecalEditorScene: back to the board view" "$log" ||
  { echo "a press on the frame's corner at $(( f2 - 6 )),$(( f1 + 6 )) left the editor"; exit 1; }
xdotool mousemove --window "$win" $(( (px + dx) / 2 )) "$dy"
xdotool mousemove --window "$win" "$dx" "$dy"
xdotool mouseup 1
wait_log "DecalEditorScene: decal 0 added, decal_flower1"
xdotool click 1
wait_log "DecalEditorScene: decal 0 selected"
xdotool key f
wait_log "decal 0 size 1.00,1.00 flipped"
xdotool key q
wait_log "decal 0 size 1.05,1.05 flipped"
xdotool mousemove --window "$win" "$sx" "$sy"
xdotool click 1
wait_log "SaveLevelDecals: levels/level002.lvl_d saved"
stop_game

"$scramble" "$save/levels/level002.lvl_d" "$work/decals.txt"
grep -q "^   Name=decal_flower1$" "$work/decals.txt" && grep -q "^   Scale={ 1.05, 1.05 }$" "$work/decals.txt" &&
  grep -q "^   FlipX=1$" "$work/decals.txt" || { echo "the saved file lacks the new decal:"; cat "$work/decals.txt"; exit 1; }

# A new run's board view draws the saved decal where it was dropped against the board (the editor
# may have moved its board right of the pickers): as far from the middle cell's centre across (row
# 3, column 3) as from the editor's board centre.
start --level level002
wait_log "GameScene: board waiting"
middle="$(grep "^GameScene: row 3:" "$log" | tail -1 | tr ' ' '\n' | grep "^3=" | sed -E 's/.*@([0-9]+),.*/\1/')"
[[ -n "$middle" ]] || { echo "no board row logged"; exit 1; }
dx=$(( dx - bx + middle ))
decal_drawn() { after="$(pixel "$1" "$dx" "$dy")"; [[ "$after" != "$before" ]]; }
shot_until "$work/restart.ppm" decal_drawn || { echo "no decal drawn at $dx,$dy ($after)"; exit 1; }
stop_game
echo "decal editor ok"
