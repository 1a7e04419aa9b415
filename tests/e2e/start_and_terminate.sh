#!/usr/bin/env bash
# Starts the game in a scratch folder with the built data, checks its window opens at the size
# rule's size, then ends it with SIGTERM: it must exit 0 after writing its save folder.
set -euo pipefail
exe="$1"
root="$2"
build="$3"
scramble="$build/tools/scramble/scramble"
source "$(dirname "$0")/common.sh"
# A windowed run past the first launch (the size rule applies; the map comes after loading).
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
cd "$work/run"
XDG_DATA_HOME="$work/home" spawn_game "$exe" >"$work/out.log" 2>&1
wait_for_window "$pid"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
screen="$(xdpyinfo | awk '/dimensions:/ {print $2}')"
echo "screen $screen window $geometry"
log="$save/logfile.log"
wait_log "mapscene: entered"
# Input reaches the current scene: a key, then a click inside the window on no button (a button
# would open another scene, which could take the key).
xdotool key --window "$win" a
wait_log "key 65"
xdotool mousemove --window "$win" 100 400 click 1
wait_log "touch up 100,400"
signal_game TERM
await_game 60 "of SIGTERM"
status=$game_status
cat "$work/out.log"
if [[ $status -ne 0 ]]; then echo "exit status $status"; exit 1; fi
[[ -d "$save" ]] || { echo "save folder missing"; exit 1; }
[[ -f "$save/logfile.log" ]] || { echo "log file missing"; exit 1; }
grep -q "touch down 100,400" "$save/logfile.log" || { echo "the click did not reach the scene"; exit 1; }
grep -q "touch up 100,400" "$save/logfile.log" || { echo "the release did not reach the scene"; exit 1; }
grep -q "key 65" "$save/logfile.log" || { echo "the key did not reach the scene"; exit 1; }
# own_display.sh holds the runs' games to $PQ_MAX_FPS frames a second.
[[ -z "${PQ_MAX_FPS:-}" ]] || grep -q "^Frames held to $PQ_MAX_FPS a second" "$save/logfile.log" ||
  { echo "no frame cap of $PQ_MAX_FPS logged"; exit 1; }
# 1280x1024 screen -> 1024x768 client area.
if [[ "$screen" == "1280x1024" && "$geometry" != "1024x768" ]]; then echo "window size $geometry"; exit 1; fi
echo "e2e start/terminate ok"
