#!/usr/bin/env bash
# The first launch's road: a fresh save folder shows comics page 1 (its picture on screen), a tap
# page 2, a tap the loading picture with the spinner, then the in-game scene on level 1. A player
# past the first launch ("FirstLaunch=0") reaches the map through the loading scene.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" 'FullScreen=0'
log="$save/logfile.log"

# wait_log PATTERN: until the log holds a line matching PATTERN.
wait_log() {
  for _ in $(seq 1 600); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "log never showed: $1"; cat "$log"; kill -9 "$pid" 2>/dev/null || true; exit 1
}
pixel() {  # pixel FILE X Y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
start_game() {
  : >"$log" 2>/dev/null || true
  SDL_AUDIODRIVER=dummy launch_game
}

# ---- First launch: comics, then level 1 without the map ----
start_game
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
w="${geometry%x*}"; h="${geometry#*x}"
wait_log "comics: entered"
# Page 1 is the warm dawn: the sun's glow just above the centre once the curtains have opened.
for _ in $(seq 1 40); do
  import -window "$win" "$work/page1.ppm"
  read -r r g b <<<"$(pixel "$work/page1.ppm" $((w / 2)) $((h * 45 / 100)))"
  (( r > 150 && r > b + 40 )) && break
  sleep 0.1
done
echo "page 1 centre: $r $g $b"
(( r > 150 && r > b + 40 )) || { echo "comics page 1 not on screen"; exit 1; }
xdotool mousemove --window "$win" $((w / 2)) $((h / 2)) click 1
# Page 2 is green: no warm sun at the same point.
for _ in $(seq 1 20); do
  import -window "$win" "$work/page2.ppm"
  read -r r g b <<<"$(pixel "$work/page2.ppm" $((w / 2)) $((h * 45 / 100)))"
  (( g > r )) && break
  sleep 0.05
done
echo "page 2 centre: $r $g $b"
(( g > r )) || { echo "a tap did not turn to page 2"; exit 1; }
xdotool click 1
wait_log "loadingscene: entered"
# The loading picture with the spinner, while the stages run (one per frame, so on a fast
# machine the whole scene can last less than one screenshot takes). The game is stopped while
# each screenshot is taken and let run for a moment between them, until the spinner shows or the
# level has started. The spinner sits at three quarters of the height: a light green leaf over
# the dimmed picture.
spinner() {
  read -r r g b <<<"$(pixel "$work/loading.ppm" $((w / 2)) $((h * 3 / 4)))"
  (( g > 150 && g > r + 20 ))
}
trap 'kill -CONT "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
seen=0
for _ in $(seq 1 200); do
  grep -q "gamescene: entered" "$log" && break
  kill -STOP "$pid"
  import -window "$win" "$work/loading.ppm" || true
  spinner && seen=1
  kill -CONT "$pid"
  (( seen )) && break
  sleep 0.01
done
wait_log "gamescene: entered"
wait_log "GameScene: level level001"
stop_game
grep -q "mapscene: entered" "$log" && { echo "the first launch went through the map"; exit 1; }
awk '/comics: entered/ { c = NR } /loadingscene: entered/ { l = NR } /gamescene: entered/ { g = NR }
     END { exit !(c && l && g && c < l && l < g) }' "$log" || { echo "scenes out of order"; cat "$log"; exit 1; }
(( seen )) || { echo "no spinner on the loading screen ($r $g $b)"; exit 1; }
echo "loading screen at the spinner: $r $g $b"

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
