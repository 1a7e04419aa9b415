#!/usr/bin/env bash
# The first launch's road: a fresh save folder shows comics page 1 (its picture on screen), a tap
# page 2, a tap the loading picture with the spinner, then the in-game scene on level 1. A player
# past the first launch ("FirstLaunch=0") reaches the map through the loading scene.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" 'FullScreen=0'
log="$save/logfile.log"

pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
start_game() {
  : >"$log" 2>/dev/null || true
  SDL_AUDIODRIVER=dummy launch_game "$@"
}
trap '{ [[ -z "${pid:-}" ]] || signal_game CONT; } 2>/dev/null || true; rm -rf "$work"' EXIT

# ---- First launch: comics, then level 1 without the map ----
# The game stops itself at each picture checked: page 1 once the curtains have opened, page 2
# after the tap, and the loading picture's first frame with the spinner (the loading runs one
# stage per frame, so on a fast machine the whole scene can last less than a screenshot takes).
start_game --stop-at "comics: page 1 on screen" --stop-at "comics: page 2 on screen" \
  --stop-at "LoadingFX: spinner on screen at"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
w="${geometry%x*}"; h="${geometry#*x}"
# Each picture is taken with the game stopped at its line (stopped_shot: a few looks until the
# check holds); r g b is the pixel looked at last.
r="?" g="?" b="?"
# Page 1 is the warm dawn: the sun's glow just above the centre.
page1() {
  read -r r g b <<<"$(pixel "$1" $((w / 2)) $((h * 45 / 100)))"
  (( r > 150 && r > b + 40 )) && keep_shot comics_page1
}
stopped_at "comics: page 1 on screen"
stopped_shot "$work/page1.ppm" page1 || { echo "comics page 1 not on screen ($r $g $b)"; exit 1; }
echo "page 1 centre: $r $g $b"
xdotool mousemove --window "$win" $((w / 2)) $((h / 2)) click 1
# Page 2 is green: no warm sun at the same point.
page2() {
  read -r r g b <<<"$(pixel "$1" $((w / 2)) $((h * 45 / 100)))"
  (( g > r )) && keep_shot comics_page2
}
stopped_at "comics: page 2 on screen"
stopped_shot "$work/page2.ppm" page2 || { echo "a tap did not turn to page 2 ($r $g $b)"; exit 1; }
echo "page 2 centre: $r $g $b"
xdotool click 1
# The loading picture with the spinner: a light green leaf over the dimmed picture, centred at
# three quarters of the height.
stopped_at "LoadingFX: spinner on screen at"
grep -q "loadingscene: entered" "$log" || { echo "the spinner showed outside the loading scene"; cat "$log"; exit 1; }
IFS=, read -r sx sy <<<"$(grep "LoadingFX: spinner on screen at" "$log" | tail -1 | sed 's/.* at //')"
echo "spinner at $sx,$sy"
(( sx - w / 2 >= -1 && sx - w / 2 <= 1 && sy - h * 3 / 4 >= -1 && sy - h * 3 / 4 <= 1 )) ||
  { echo "the spinner is not at the middle, three quarters down (window $geometry)"; exit 1; }
spinner() {
  read -r r g b <<<"$(pixel "$1" "$sx" "$sy")"
  (( g > 150 && g > r + 20 )) && keep_shot loading_spinner
}
stopped_shot "$work/loading.ppm" spinner || { echo "no spinner on the loading screen ($r $g $b)"; exit 1; }
echo "loading screen at the spinner: $r $g $b"
wait_log "gamescene: entered"
wait_log "GameScene: level level001"
stop_game
grep -q "mapscene: entered" "$log" && { echo "the first launch went through the map"; exit 1; }
awk '/comics: entered/ { c = NR } /loadingscene: entered/ { l = NR } /gamescene: entered/ { g = NR }
     END { exit !(c && l && g && c < l && l < g) }' "$log" || { echo "scenes out of order"; cat "$log"; exit 1; }

# ---- Later launches: the map through the loading scene ----
printf 'FullScreen=0\nFirstLaunch=0\n' >"$work/seed.txt"
"$scramble" -s "$work/seed.txt" "$save/settings.txt"
rm -f "$log"
start_game
wait_log "mapscene: entered"
stop_game
grep -q "comics: entered" "$log" && { echo "comics shown again"; exit 1; }
awk '/loadingscene: entered/ { l = NR } /mapscene: entered/ { m = NR } END { exit !(l && m && l < m) }' "$log" ||
  { echo "the map was not reached through loading"; cat "$log"; exit 1; }
echo "comics flow ok"
