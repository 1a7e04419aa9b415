#!/usr/bin/env bash
# The resource bar on the map and the lives pop-up, seeded with lives 2 of 5, a refill period
# started 10 minutes ago and 60 + 50 diamonds against a price of 100: the diamonds counter opens
# the shop, its refresh finds no packs, and a tap outside it goes back; the counter's "+" opens the lives pop-up, whose
# countdown falls between two shots; asking friends shows the no-network box, and the refill,
# told on a notice before the pop-up closes, returns to the map with lives 5 and "Money" 0 and 10
# saved.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"

desc="$root/data-src/files/desc/gameplay.desc"
value() { sed -n "s/^$1 = {\(.*\)}/\1/p" "$desc" | tr -d ' '; }
[[ "$(value LivesFullRefillPrice)" == 100 ]] || { echo "the refill price is not 100"; exit 1; }
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
Money={ 60, 50, 2 }
<LivesRefillTimer>
{
   Time=$(( $(date +%s) - 600 ))
}"
log="$save/logfile.log"

# The game stops itself once the lives pop-up stands at rest on the screen with its countdown's
# first text, and again with its second (the pop-up is opened once), for the pictures below.
launch_game --stop-at "scene_refilllives: countdown" --stop-at "2:scene_refilllives: countdown"
# "<scene>: <label> at x0,y0 x1,y1" (or "x0,y0,x1,y1"): the last such line, as four numbers.
rect() { grep "$1 at" "$log" | tail -1 | sed 's/.* at //' | tr ' ' ','; }
centre() { local r; IFS=, read -r -a r <<<"$(rect "$1")"; echo "$(( (r[0] + r[2]) / 2 )) $(( (r[1] + r[3]) / 2 ))"; }

# The map's diamonds counter opens the shop; refresh; a tap left of the shop's panel closes it.
wait_log "mapscene: resource button diamonds at"
wait_log "mapscene: resource button add_life at"
read -r dx dy <<<"$(centre "mapscene: resource button diamonds")"
xdotool mousemove --window "$win" "$dx" "$dy" click 1
wait_log "scene_shop: entered"
wait_log "AddMoneyScene: button refresh at"
read -r fx fy <<<"$(centre "AddMoneyScene: button refresh")"
xdotool mousemove --window "$win" "$fx" "$fy" click 1
wait_log "AddMoneyScene: products refreshed, 0 diamond packs"
wait_log "AddMoneyScene: border at"
IFS=, read -r -a border <<<"$(rect "AddMoneyScene: border")"
(( border[0] > 10 )) || { echo "no room left of the shop's border"; exit 1; }
xdotool mousemove --window "$win" $(( border[0] / 2 )) $(( (border[1] + border[3]) / 2 )) click 1
wait_log "mapscene: resumed"

# The lives counter's plus opens the lives pop-up (lives 2 of 5). The shop showed no lives, so
# the map's counter comes back first: its button is logged again once it has settled.
wait_log "mapscene: resource button add_life at" 2
read -r lx ly <<<"$(centre "mapscene: resource button add_life")"
xdotool mousemove --window "$win" "$lx" "$ly" click 1
wait_log "scene_refilllives: timer at"
rect() { grep "scene_refilllives: $1 at" "$log" | tail -1 | sed 's/.* at //'; }
timer="$(rect timer)"
IFS=, read -r -a t <<<"$timer"
crop="$(( t[2] - t[0] ))x$(( t[3] - t[1] ))+${t[0]}+${t[1]}"

# The pop-up on screen, the game stopped at its countdown's first text: its green refill button
# under its logged place.
stopped_at "scene_refilllives: countdown .* on screen" 1
IFS=, read -r -a b <<<"$(rect "button refill")"
green="?"
refill_green() {
  green="$(convert "$1" -crop "$(( b[2] - b[0] ))x$(( b[3] - b[1] ))+${b[0]}+${b[1]}" \
    -format "%[fx:int(255*(mean.g-mean.r))]" info:)"
  (( green > 15 ))
}
stopped_shot "$work/first.ppm" refill_green || { echo "no green refill button under its logged place ($green)"; exit 1; }
# The countdown moves: its next text on the screen no longer looks as the first did.
convert "$work/first.ppm" -crop "$crop" "$work/timer1.ppm"
timer_moved() {
  convert "$1" -crop "$crop" "$work/timer2.ppm"
  [[ "$(compare -metric AE "$work/timer1.ppm" "$work/timer2.ppm" null: 2>&1 || true)" != 0 ]]
}
stopped_at "scene_refilllives: countdown .* on screen" 2
stopped_shot "$work/second.ppm" timer_moved ||
  { echo "the countdown did not move on the screen: $(grep "countdown .* on screen" "$log" | head -2 | tr '\n' ' ')"; exit 1; }

read -r ax ay <<<"$(centre "button ask")"
xdotool mousemove --window "$win" "$ax" "$ay" click 1
wait_log "MessageBox: No connection"

read -r rx ry <<<"$(centre "button refill")"
xdotool mousemove --window "$win" "$rx" "$ry" click 1
wait_log "RefillLivesScene: refilled 3 lives for 60 + 40 diamonds"
wait_log "mapscene: resumed" 2
stop_game
told_before_closing scene_refilllives "Your lives are full again: 3 more." || exit 1
"$scramble" "$save/settings.txt" "$work/settings.plain"
grep -q "^Money={ 0, 10, 5, " "$work/settings.plain" || { echo "not lives 5 and Money 0, 10"; cat "$work/settings.plain"; exit 1; }
echo "e2e refill lives ok"
