#!/usr/bin/env bash
# A level paused and resumed at one window shape ($PQ_PAUSE_SHAPE: 1280x800, 1024x768, 1920x1080
# or full, full screen on a 1600x1000 screen): Escape opens the pause over level 2, Escape closes
# it, and once the HUD has slid back ("GameScene: resting HUD") its buttons, the diamonds counter
# and its columns stand inside the window, apart from one another and off the board, as they stood
# before the pause; the texts stay in their controls. Screenshots before the pause and after the
# resume are kept in $PQ_E2E_SHOTS when set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
shape="${PQ_PAUSE_SHAPE:-1280x800}"
source "$here/common.sh"
own_shape_screen "$shape" 1600x1000 "$0" "$@"
take_args "$@"
# Level 2 with its tutorial: the step's panel stands over the board through the pause.
prepare_run "$scramble" "$root" "$(shape_settings "$shape")"$'\n<LevelPackProgress>\n{\n   Name=fern_hollow\n   ProgressMain={ 2, 1 }\n}'
shape_window "$shape"
log="$save/logfile.log"
fail() { echo "FAIL ($shape): $*"; tail -30 "$log"; kill_game; exit 1; }
# The last logged rectangle of a line matching PATTERN, as "x0 y0 x1 y1".
rect() { grep "$1" "$log" | tail -1 | sed 's/.* at \([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\).*/\1 \2 \3 \4/'; }

launch_game --level level002
shape_size "$shape"
wait_log "^GameScene: board waiting, moves used 0"
wait_log "^GameScene: resting HUD"
wait_log "^scene_gamescene: counter diamonds part icon at "
keep_shot "pause_before_$shape"
before="$(rect "^scene_gamescene: counter diamonds part icon at ")"

xdotool key --window "$win" Escape
wait_log "^scene_pause: entered"
wait_log "^Layout animation scene_pause: active"
xdotool key --window "$win" Escape
wait_log "^GameScene: resting HUD" 2
wait_log "^scene_gamescene: counter diamonds part icon at " 2
keep_shot "pause_after_$shape"
after="$(rect "^scene_gamescene: counter diamonds part icon at ")"
echo "  diamonds icon at $before before the pause, $after after"
stop_game
read -r -a b <<<"$before"; read -r -a a <<<"$after"
# The counter bobs by a pixel or two.
for i in 0 1 2 3; do
  d=$(( a[i] - b[i] )); (( ${d#-} <= 3 )) || fail "the diamonds counter's icon moved from $before to $after"
done
# The HUD at entry and again after the resume: in the window, its controls apart and off the board.
grep -E ": (text|area) |: counter [a-z]+ part |^GameScene: (button|intro goal|clock dial) |^scene_gamescene: (entered|resumed)$" "$log" |
  python3 "$here/layout_check.py" "$w" "$h" || fail "the HUD after the resume"
echo "hud after pause ok ($shape)"
