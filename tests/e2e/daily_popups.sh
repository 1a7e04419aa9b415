#!/usr/bin/env bash
# The daily-bonus and credits pop-ups over the map (--popup). Daily bonus: day 1 shows no close
# button and Escape does nothing; a claim plays its animation, then the close button and the
# countdown show; the settings hold the lives and the claimed day. A seeded big-reward day shows
# the "_big" mount. Credits: still at first, then scrolling; a drag moves the list; it stops at
# the last row; the close button returns to the map.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" 'FullScreen=0
FirstLaunch=0'
log="$save/logfile.log"

start_game() {  # start_game POPUP
  rm -f "$log"
  SDL_AUDIODRIVER=dummy launch_game --popup "$1"
}
rect_of() {  # rect_of PATTERN -> "x0 y0 x1 y1" of the last log line matching it
  grep -- "$1" "$log" | tail -1 | sed 's/.* at \([-0-9,]*\).*/\1/' | tr ',' ' '
}
click_centre() {  # click_centre X0 Y0 X1 Y1
  xdotool mousemove --window "$win" $((($1 + $3) / 2)) $((($2 + $4) / 2)) click 1
}
pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# ---- Daily bonus, day 1 ----
start_game dailybonus
wait_log "scene_dailybonus: button claim at"
wait_log "scene_dailybonus: button day 1 (mount_active)"
grep -q "scene_dailybonus: button close" "$log" && { echo "a close button while day 1 is claimable"; exit 1; }
xdotool key --window "$win" Escape
wait_log "scene_dailybonus: stays open while a day is claimable"
grep -q "mapscene: resumed" "$log" && { echo "Escape closed the pop-up"; exit 1; }
click_centre $(rect_of "scene_dailybonus: button claim at")
wait_log "scene_dailybonus: claimed day 1"
wait_log "scene_dailybonus: claim shown; next day in 2[0-3]:[0-5][0-9]:[0-5][0-9]"
wait_log "scene_dailybonus: button close at"
# The claim's animation runs between the two lines: a layout animation plays it.
grep -q "Layout animation scene_dailybonus: activate" "$log" || { echo "no layout animation"; exit 1; }
read -r x0 y0 x1 y1 <<<"$(rect_of "scene_dailybonus: button close at")"
close_shown() {  # the close button's red upper half in the screenshot
  read -r r g b <<<"$(pixel "$1" $(((x0 + x1) / 2)) $(((y0 + y1) / 2 - (y1 - y0) / 4)))"
  (( r > 150 && r > b + 40 ))
}
shot_until "$work/daily_claimed.ppm" close_shown || { echo "the close button is not on screen: $r $g $b"; exit 1; }
click_centre "$x0" "$y0" "$x1" "$y1"
wait_log "mapscene: resumed"
stop_game
"$scramble" "$save/settings.txt" "$work/settings.plain"
grep -q "^Money={ 0, 0, 6, 0, 0, 0, 0 }$" "$work/settings.plain" || { echo "no life given"; cat "$work/settings.plain"; exit 1; }
grep -q "^   Number=7$" "$work/settings.plain" || { echo "no daily bonus block"; exit 1; }
grep -Eq "^   DailyBonus0=\{ 1, 1, [0-9]+, 3 \}$" "$work/settings.plain" || { echo "day 1 not done"; exit 1; }
grep -Eq "^   DailyBonus1=\{ 4, 1, [0-9]+, 0 \}$" "$work/settings.plain" || { echo "day 2 not locked"; exit 1; }

# ---- Daily bonus, a big-reward day (day 3) ----
now="$(date +%s)"
printf 'FullScreen=0\nFirstLaunch=0\n<DailyBonuses>\n{\n   Number=7\n   DailyBonus0={ 1, 1, %d, 3 }\n   DailyBonus1={ 4, 1, %d, 3 }\n   DailyBonus2={ 2, 20, %d, 0 }\n}\n' \
  $((now - 2 * 86400)) $((now - 86400)) $((now - 60)) >"$work/seed.txt"
"$scramble" -s "$work/seed.txt" "$save/settings.txt"
start_game dailybonus
wait_log "scene_dailybonus: button day 3 (mount_active_big)"
keep_shot daily_big
stop_game

# ---- Credits ----
start_game credits
wait_log "CreditsScene: clip at"
read -r cx0 cy0 cx1 cy1 <<<"$(rect_of "CreditsScene: clip at")"
clip="$((cx1 - cx0))x$((cy1 - cy0))+$cx0+$cy0"
import -window "$win" "$work/credits1.ppm"
# Still for a second: the auto-scroll starts where the list came to rest.
wait_log "CreditsScene: scrolling from"
rest="$(grep "CreditsScene: [0-9]* rows, at rest at" "$log" | sed 's/.* at rest at //')"
from="$(grep "CreditsScene: scrolling from" "$log" | sed 's/.* from //')"
[[ -n "$rest" && "$rest" == "$from" ]] || { echo "the credits moved before the delay: $rest, $from"; exit 1; }
# Looked at until the list has moved on the screen (a busy machine draws late).
scrolled() {
  diff_px="$(compare -metric AE -extract "$clip" "$work/credits1.ppm" "$1" null: 2>&1 || true)"
  [[ "$diff_px" != "0" ]]
}
shot_until "$work/credits3.ppm" scrolled || { echo "the credits do not scroll"; exit 1; }
# Drags from the bottom of the window to its top move the list up to its last row.
mid=$(((cx0 + cx1) / 2))
step=$(((cy1 - cy0 - 40) / 4))
for i in $(seq 1 8); do
  xdotool mousemove --window "$win" "$mid" $((cy1 - 10)) mousedown 1 \
    mousemove --window "$win" "$mid" $((cy1 - 10 - step)) mousemove --window "$win" "$mid" $((cy1 - 10 - 2 * step)) \
    mousemove --window "$win" "$mid" $((cy1 - 10 - 3 * step)) mousemove --window "$win" "$mid" $((cy1 - 10 - 4 * step)) \
    mouseup 1
  wait_log "CreditsControl: dragged to" "$i"
  grep -q "CreditsScene: at the last row" "$log" && break
done
first_drag="$(grep "CreditsControl: dragged to" "$log" | head -1 | sed 's/.* to //')"
(( first_drag < rest - 100 )) || { echo "a drag did not move the list: $first_drag"; exit 1; }
wait_log "CreditsScene: at the last row"
keep_shot credits_end
click_centre $(rect_of "CreditsScene: button close at")
wait_log "mapscene: resumed"
stop_game
echo "daily bonus and credits pop-ups ok"
