#!/usr/bin/env bash
# The map coming back after levels started from its booster choice: the choice opens over the map,
# so the map is never left, and the level's scenes drop every element the map had. Three times
# level 3 is chosen on the map, played from the choice and left from the pause for the map; every
# map entry logs its buttons (settings 26, quit 41, social 3) and no other button in their place,
# and the last entry's quit button asks the quit question, whose "yes" ends the game with status 0.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 2, 1 }
}"
log="$save/logfile.log"

fail() { echo "FAIL: $*"; tail -60 "$log" 2>/dev/null; kill_game; exit 1; }
count() { grep -c -- "$1" "$log" || true; }
after() {  # after PATTERN ACTION...: runs ACTION, then waits for the next line of PATTERN
  local pattern="$1" n
  shift
  n=$(count "$pattern")
  "$@"
  wait_log "$pattern" $((n + 1))
}

SDL_AUDIODRIVER=dummy launch_game
wait_log "MapScene: arrival state 7"
for round in 1 2 3; do
  wait_log "MapScene: mount level003 at"
  n=$(count "SelectBoosterScene: button play at")
  after "scene_selectbooster: entered" click_logged "MapScene: mount level003"
  wait_log "SelectBoosterScene: button play at" $((n + 1))
  n=$(count "GameScene: board waiting, moves used 0")
  after "gamescene: entered" click_logged "SelectBoosterScene: button play"
  wait_log "GameScene: board waiting, moves used 0" $((n + 1))
  # The pause logs its buttons once they stand, and again only where they moved: its opening's end.
  n=$(count "Layout animation scene_pause: active")
  after "scene_pause: entered" xdotool key --window "$win" Escape
  wait_log "Layout animation scene_pause: active" $((n + 1))
  wait_log "scene_pause: button map at"
  n=$(count "MapScene: arrival state 7")
  after "mapscene: entered" click_logged "scene_pause: button map"
  wait_log "MapScene: arrival state 7" $((n + 1))
done

# Each map entry, up to the next, logged the three buttons, and no map button with another id.
entries="$(awk '/^mapscene: entered/ { if (n) print seen; n++; seen = "" }
                n && /^MapScene: button (26|41|3) at/ { id = $3; if (index(seen, " " id) == 0) seen = seen " " id }
                END { print seen }' "$log")"
echo "buttons logged at each map entry:"
echo "$entries"
(( $(wc -l <<<"$entries") == 4 )) || fail "not four map entries"
while read -r ids; do
  for id in 26 41 3; do [[ " $ids " == *" $id "* ]] || fail "a map entry without its button $id (it logged: $ids)"; done
done <<<"$entries"
others="$(grep "^MapScene: button " "$log" | grep -v "^MapScene: button \(26\|41\|3\) at" || true)"
[[ -z "$others" ]] || fail "the map logged another element as its button: $others"

# The quit button of the last entry works: its question's "yes" ends the game.
after "Layout animation scene_quitgame: active" click_logged "MapScene: button 41"
wait_log "scene_quitgame: button yes at"
click_logged "scene_quitgame: button yes"
await_game 60 'of "yes"'
(( game_status == 0 )) || fail "quitting ended with status $game_status"
echo "e2e map returns ok"
