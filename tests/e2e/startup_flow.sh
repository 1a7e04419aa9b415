#!/usr/bin/env bash
# The game from a prepared folder: splash and title pictures on screen, the window title from the
# strings, the menu music playing (SDL's disk audio driver captures it), the hand-over scene
# reached (the comics; the comics flow test checks their pages), and on SIGTERM a clean exit
# with a scrambled "settings.txt". A second run with the default settings covers the whole
# screen.
set -euo pipefail
exe="$1"
root="$2"
build="$3"
scramble="$build/tools/scramble/scramble"
[[ -d "$root/data" ]] || { echo "no data folder: run tools/build-data.sh first"; exit 1; }
source "$(dirname "$0")/common.sh"
prepare_run "$scramble" "$root" 'FullScreen=0'

pixel() {  # pixel FILE X Y -> "r,g,b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
bright() {  # bright "r,g,b" -> 0/1: anything clearly above black
  IFS=, read -r r g b <<<"$1"
  (( r + g + b > 60 ))
}

start_game() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" SDL_DISKAUDIODELAY=10 launch_game "$@"
}
log="$save/logfile.log"
trap '{ [[ -z "${pid:-}" ]] || signal_game CONT; } 2>/dev/null || true; rm -rf "$work"' EXIT


# ---- First run: windowed (seeded setting), first launch ----
# The game stops itself at the two pictures taken: the splash's first frame (drawn while the game
# loads) and the hand-over scene's first page once its curtains have opened.
start_game --stop-at "titlescreen: splash 1 on screen" --stop-at "comics: page 1 on screen"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
w="${geometry%x*}"; h="${geometry#*x}"
cx=$((10 + w / 2)); cy=$((10 + h / 2))
stopped_at "titlescreen: splash 1 on screen"
import -window root "$work/splash.ppm"
keep_shot startup_splash
signal_game CONT
stopped_at "comics: page 1 on screen"
import -window root "$work/later.ppm"
keep_shot startup_handover
signal_game CONT
name="$(xdotool getwindowname "$win")"
stop_game
cat "$work/out.log"
echo "window $geometry title '$name'"
[[ "$name" == "Pebblequest" ]] || { echo "window title is '$name'"; exit 1; }
# The window sits at (10, 10); its centre was sampled above.
p1="$(pixel "$work/splash.ppm" $cx $cy)"
p2="$(pixel "$work/later.ppm" $cx $cy)"
echo "centre pixels: early $p1, later $p2"
bright "$p1" || { echo "nothing drawn early (splash or title expected)"; exit 1; }
bright "$p2" || { echo "nothing drawn later"; exit 1; }
grep -q "comics: entered" "$save/logfile.log" || { echo "hand-over scene not reached"; cat "$save/logfile.log"; exit 1; }
# The title closed its curtains before the hand-over scene opened them again.
awk '/Layout animation titlescreen: deactivate/ { t = NR } /comics: entered/ { c = NR }
     /Layout animation comics: activate/ { a = NR } END { exit !(t && c && a && t < c && c < a) }' "$save/logfile.log" ||
  { echo "title transition not played"; cat "$save/logfile.log"; exit 1; }
# Music: the captured output holds non-zero samples.
[[ -s "$work/audio.raw" ]] || { echo "no audio captured"; exit 1; }
# One pass that stops at the 1001st non-zero byte (the capture is megabytes long).
nonzero="$(tr -d '\000' <"$work/audio.raw" | head -c 1001 | wc -c || true)"
echo "audio bytes non-zero: $nonzero (counted up to 1001)"
(( nonzero > 1000 )) || { echo "captured audio is silent"; exit 1; }
# Settings: scrambled on disk, readable through the tool.
if grep -q "FullScreen=" "$save/settings.txt"; then echo "settings.txt is plain text"; exit 1; fi
"$scramble" "$save/settings.txt" "$work/settings.plain"
for key in FullScreen=0 Sound= Music= FirstLaunch= Money=; do
  grep -q "$key" "$work/settings.plain" || { echo "settings.txt lacks $key"; cat "$work/settings.plain"; exit 1; }
done

# ---- Second run: no settings and no last good copy: the defaults go full screen ----
rm -f "$save/settings.txt" "$save/settings.txt.prev"
: >"$log"
# The window may open at its windowed size first and take the screen's once full screen is set,
# which the frames in between follow late: the picture is the comics' first page, well after.
start_game --stop-at "comics: page 1 on screen"
screen="$(xdpyinfo | awk '/dimensions:/ {print $2}')"
stopped_at "comics: page 1 on screen"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
import -window root "$work/full.ppm"
keep_shot startup_full_screen
signal_game CONT
stop_game
echo "full screen run: window $geometry screen $screen"
[[ "$geometry" == "$screen" ]] || { echo "not full screen"; exit 1; }
bright "$(pixel "$work/full.ppm" 5 5)" || { echo "screen corner not drawn in full screen"; exit 1; }
echo "e2e startup flow ok"
