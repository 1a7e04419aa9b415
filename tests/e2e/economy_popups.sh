#!/usr/bin/env bash
# The booster pop-up and the shop over the map ("--popup boosterinfo:3"): with 30 and 20
# diamonds, the first pack of Shuffles (3 for 40) takes 30 and 10 and adds three, a notice says
# so and the pop-up closes once that notice is on the screen; a second run
# with 10 left opens the shop over the pop-up instead. The shop shows its refresh button, a
# refresh changes nothing, and a tap outside it goes back to the pop-up.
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
# The centre "X Y" of a logged rectangle: rect LABEL (the last "<label> at x0,y0 x1,y1" line).
rect() { grep "$1 at " "$log" | tail -1 | sed 's/.* at \([0-9-]*\),\([0-9-]*\) \([0-9-]*\),\([0-9-]*\)$/\1 \2 \3 \4/'; }
centre() { set -- $(rect "$1"); echo $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )); }
# A point on a button's face left of its caption: an eighth in from the left, half way down.
face() { set -- $(rect "$1"); echo $(( $1 + ($3 - $1) / 8 )) $(( ($2 + $4) / 2 )); }
# The same at the right end (the refresh sign covers the left one).
face_right() { set -- $(rect "$1"); echo $(( $3 - ($3 - $1) / 25 - 2 )) $(( ($2 + $4) / 2 )); }
click() { xdotool mousemove --window "$win" $1 $2 click 1; }
# Green is the strongest channel of the pixel at X,Y: a green button face.
green_at() {
  convert "$1" -format "%[fx:p{$2,$3}.g > p{$2,$3}.r && p{$2,$3}.g > p{$2,$3}.b ? 1 : 0]" info:
}
# Green at $fx,$fy of a picture.
face_green() { [[ "$(green_at "$1" "$fx" "$fy")" == 1 ]]; }
# green_at_rest NAME: the game has stopped itself as a pop-up came to rest (--stop-at, given to
# start); a picture of it, NAME.ppm, shows green at $fx,$fy.
green_at_rest() { stopped_shot "$work/$1.ppm" face_green || fail "no green button at $fx,$fy in $1.ppm"; }
start() {
  rm -f "$log"
  SDL_AUDIODRIVER=dummy launch_game --popup boosterinfo:3 "$@"
}
stop() {
  signal_game TERM
  await_game 60 "of SIGTERM"
  [[ $game_status -eq 0 ]] || fail "exit status $game_status"
  "$scramble" "$save/settings.txt" "$work/settings.plain"
}

# First run: the purchase.
start --stop-at "BoosterInfoScene: at rest on screen"
wait_log "scene_boosterinfo: entered"
wait_log "BoosterInfoScene: button buy1 at"
read -r fx fy < <(face "BoosterInfoScene: button buy1")
green_at_rest info
read -r bx by < <(centre "BoosterInfoScene: button buy1")
click "$bx" "$by"
wait_log "BoosterInfoScene: bought 3 of booster 3 for 40 diamonds (30 + 10)"
wait_log "mapscene: resumed"
stop
told_before_closing "scene_boosterinfo" "Shuffle × 3 added to your boosters." || fail "purchase notice"

grep -q "^Money={ 0, 10, " "$work/settings.plain" || fail "Money is not 0 and 10: $(grep Money "$work/settings.plain")"
grep -q "^   Booster3={ 3, 1, 1, 0 }$" "$work/settings.plain" || fail "Booster3 did not gain three"

# Second run: 10 diamonds are too few, so the shop opens over the pop-up.
start --stop-at "AddMoneyScene: at rest on screen"
wait_log "BoosterInfoScene: button buy1 at"
wait_log "BoosterInfoScene: at rest on screen"
read -r bx by < <(centre "BoosterInfoScene: button buy1")
click "$bx" "$by"
wait_log "scene_shop: entered"
wait_log "AddMoneyScene: button refresh at"
read -r fx fy < <(face_right "AddMoneyScene: button refresh")
green_at_rest shop
read -r rx ry < <(centre "AddMoneyScene: button refresh")
click "$rx" "$ry"
wait_log "AddMoneyScene: products refreshed, 0 diamond packs"
# A tap left of the shop's border closes it: back to the booster pop-up.
set -- $(rect "AddMoneyScene: border")
(( $1 > 10 )) || fail "no room left of the shop's border ($1)"
click $(( $1 / 2 )) $(( ($2 + $4) / 2 ))
wait_log "scene_boosterinfo: resumed"
stop
grep -q "^Money={ 0, 10, " "$work/settings.plain" || fail "the refused purchase spent diamonds"
grep -q "^   Booster3={ 3, 1, 1, 0 }$" "$work/settings.plain" || fail "the refused purchase changed Booster3"
echo "e2e economy pop-ups ok"
