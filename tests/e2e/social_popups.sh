#!/usr/bin/env bash
# The social connect and notification pop-ups over the map. "--popup fbconnect": connecting
# without a network shows the no-network box and leaves the pop-up open; close returns to the
# map. "--popup notifications": the green button saves "PushNotifications=1" and returns to the
# map, whose social button then shows the no-network box once.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0\nPushNotifications=0'
log="$save/logfile.log"

rect() { grep "$1 at" "$log" | tail -1 | sed 's/.* at //'; }
centre() { local r; IFS=, read -r -a r <<<"$(rect "$1")"; echo "$(( (r[0] + r[2]) / 2 )) $(( (r[1] + r[3]) / 2 ))"; }
start() {
  rm -f "$log"
  launch_game "$@"
}

# ---- Connect: stays open without a network ----
# The game stops itself once the frame with the no-network notice is on the screen (--stop-at):
# the notice stands for a few seconds of game time, which a busy machine may pass before a look.
start --popup fbconnect --stop-at "OnScreenNotice: on screen at"
wait_log "Layout animation scene_fbconnect: active"
# The buttons' places are logged as they are first drawn, which can come after the layout is active.
wait_log "scene_fbconnect: button connect at"
IFS=, read -r -a b <<<"$(rect "scene_fbconnect: button connect")"
button_crop="$(( b[2] - b[0] ))x$(( b[3] - b[1] ))+${b[0]}+${b[1]}"
blue() { convert "$1" -crop "$button_crop" -format "%[fx:int(255*(mean.b-mean.r))]" info:; }
blue_button() { (( $(blue "$1") > 15 )); }
shot_until "$work/connect.ppm" blue_button || { echo "no blue connect button under its logged place"; exit 1; }
read -r cx cy <<<"$(centre "scene_fbconnect: button connect")"
xdotool mousemove --window "$win" "$cx" "$cy" click 1
wait_log "MessageBox: No connection"
# The message stands over the pop-up: a dark banner near the top, the pop-up still under it.
stopped_at "OnScreenNotice: on screen at"
IFS=, read -r -a n <<<"$(rect "OnScreenNotice: on screen")"
nx=$(( n[0] + 10 )) ny=$(( (n[1] + n[3]) / 2 ))  # inside the border, left of any text
banner() {
  read -r r g b <<<"$(convert "$1" -format "%[fx:int(255*p{$nx,$ny}.r)] %[fx:int(255*p{$nx,$ny}.g)] %[fx:int(255*p{$nx,$ny}.b)]" info:)"
  (( r + g + b < 300 ))
}
r="?" g="?" b="?"
stopped_shot "$work/after.ppm" banner || { echo "no notice banner at $nx,$ny ($r $g $b)"; kill_game; exit 1; }
! grep -q "mapscene: resumed" "$log" || { echo "the pop-up closed without a network"; exit 1; }
(( $(blue "$work/after.ppm") > 15 )) || { echo "the connect button went away"; exit 1; }
[[ -z "${PQ_E2E_SHOTS:-}" ]] || convert "$work/after.ppm" "$PQ_E2E_SHOTS/social_notice.png" 2>/dev/null || true
wait_log "scene_fbconnect: button close at"
read -r x y <<<"$(centre "scene_fbconnect: button close")"
xdotool mousemove --window "$win" "$x" "$y" click 1
wait_log "mapscene: resumed"
stop_game

# ---- Notifications: the green button saves the switch ----
start --popup notifications
wait_log "Layout animation scene_fbconnect: active"
keep_shot notifications
wait_log "scene_fbconnect: button yes at"
read -r x y <<<"$(centre "scene_fbconnect: button yes")"
xdotool mousemove --window "$win" "$x" "$y" click 1
wait_log "LocalNotificationScene: notifications on"
wait_log "mapscene: resumed"
"$scramble" "$save/settings.txt" "$work/settings.plain"
grep -q "^PushNotifications=1" "$work/settings.plain" || { echo "PushNotifications=1 not saved"; exit 1; }

# ---- The map's social button: one no-network box ----
wait_log "MapScene: button 3 at"
read -r x y <<<"$(centre "MapScene: button 3")"
xdotool mousemove --window "$win" "$x" "$y" click 1
wait_log "MessageBox: No connection"
# Its notice on the screen: a second box from the same press would be logged by then.
wait_log "OnScreenNotice: on screen at"
(( $(grep -c "MessageBox: No connection" "$log") == 1 )) || { echo "not exactly one no-network box"; exit 1; }
stop_game
echo "e2e social pop-ups ok"
