#!/usr/bin/env bash
# The alchemy board at one window shape ($PQ_ALCHEMY_SHAPE: 1280x800, 1024x768, 1920x1080, the
# tall 800x1280 or full, full screen on a 1280x1024 screen): each goal's icon and name, logged with
# the HUD's goal column each time the board waits, stays in that column and in the window, clear of
# the other goals and of the HUD's buttons; the texts (the boosters' countdowns among them) stay in
# their controls and read at the window's size; the tutorial's veil leaves lit the two elements its
# first step asks to drag; the names under the elements fit their slots clear of one another, and
# the boosters' badges stay on the action panel as drawn, their pills clear of one another and each
# centred under its button; on the second level (the first won: the log's button beside the
# boosters) the three start elements' names lie clear of one another too, and the key L during the
# step that asks to tap the log ends the step as it opens the log, whose title reads as the other
# pop-ups' do. The screenshots are kept in $PQ_E2E_SHOTS when set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
shape="${PQ_ALCHEMY_SHAPE:-1280x800}"
source "$here/common.sh"
own_shape_screen "$shape" 1280x1024 "$0" "$@"
take_args "$@"
# Both alchemy boosters unlocked without stock, their refills open (the main levels up to 21
# won): their badges count down ("03:59:59"), each in the oval its panel leaves room for.
boosters=$'<LevelPackProgress>\n{\n   Name=fern_hollow\n   ProgressMain={ 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1 }\n}\n<BoosterHost>\n{\n   Booster8={ 0, 0, 1, 0 }\n   Booster9={ 0, 0, 1, 0 }\n}'
prepare_run "$scramble" "$root" "$(shape_settings "$shape")
$boosters"
shape_window "$shape"
log="$save/logfile.log"
fail() { echo "FAIL ($shape): $*"; tail -30 "$log"; kill_game; exit 1; }

launch_game --level alchemy010
shape_size "$shape"
wait_log "^GameScene: alchemy waiting, task 1"
wait_log "^GameScene: goal label1 at "
wait_log "^scene_gamescene: text badge9 at "
# The tutorial's first step asks to drag one element of the task onto another: once its veil has
# come in, the middle of each (water's white drop, fire's flame, where the veil's line places them)
# is still lit.
wait_log "^GameScene: tutorial veil in, alchemy010_tutorial11"
import -window "$win" "$work/veil.ppm"
keep_shot "alchemy_$shape"
for element in water fire; do
  at="$(grep "GameScene: tutorial veil in" "$log" | tail -1 | tr ' ' '\n' | grep "^$element@" | sed 's/^[a-z]*@//')"
  [[ -n "$at" ]] || fail "no $element on the board"
  lit="$(convert "$work/veil.ppm" -crop "12x12+$(( ${at%,*} - 6 ))+$(( ${at#*,} - 6 ))" -format "%[fx:int(255*mean)]" info:)"
  echo "  $element at $at: $lit"
  (( lit > 140 )) || fail "$element at $at is darkened by the tutorial's veil ($lit)"
done
stop_game
grep -q "^GameScene: panel goal_column at " "$log" || fail "no goal column logged"
grep -q "^GameScene: button pause at " "$log" || fail "no HUD button logged"
grep -q "^GameScene: panel actions at " "$log" || fail "no action panel logged"
# The elements' names: the base row's and the task's two.
for badge in badge8 badge9; do
  grep -q "^GameScene: pill $badge at " "$log" || fail "no pill of $badge logged"
done
for label in label_base_water label_base_fire label_0_water label_1_fire; do
  grep -q "^scene_gamescene: text $label at " "$log" || fail "no name $label logged"
done
python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "the alchemy board's goals, buttons and names"
# The second level's first task hands out three elements: each lands in a slot of its own, its name
# clear of the others'. The first level won, the log's button stands beside the boosters, their
# countdowns still each under its button. The key L during the step that asks to tap the log opens
# the log as the button does and ends the step (its bubble does not move over the log); the empty
# log shows the pop-ups' title on its ribbon and says how it fills.
# The first alchemy level won: the same settings with its progress.
won="${boosters/ProgressMain=/ProgressAlchemy={ 2, 1 \}
   ProgressMain=}"
printf '%s\n%s\n' "$(shape_settings "$shape")" "$won" > "$work/seed.txt"
"$scramble" -s "$work/seed.txt" "$save/settings.txt"
launch_game --level alchemy020
wait_log "^GameScene: alchemy waiting, task 1"
for label in label_0_fire label_1_earth label_2_air; do
  wait_log "^scene_gamescene: text $label at "
done
wait_log "^GameScene: button alchemy_log at "
wait_log "^tutorial: step 0 at rest on screen"
keep_shot "alchemy020_$shape"
xdotool key --window "$win" l
wait_log "^scene_alchemylog: at rest on screen"
keep_shot "alchemylog_$shape"
stop_game
# The step ended before the log opened, and its bubble stayed away.
opened="$(grep -n "^scene_alchemylog: entered" "$log" | tail -1 | cut -d: -f1)"
ended="$(grep -n "^tutorial: alchemy020 complete" "$log" | tail -1 | cut -d: -f1)"
[[ -n "$ended" ]] && (( ended < opened )) ||
  fail "the key L opened the log with the step that asks to tap it still running"
! tail -n +"$opened" "$log" | grep -q "^tutorial: panel at" || fail "the step's bubble moved over the log"
grep -q "^scene_alchemylog: text rect_empty at " "$log" || fail "the empty log says nothing"
python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "alchemy020's start elements, its boosters beside the log, the log"
echo "alchemy layouts ok ($shape)"
