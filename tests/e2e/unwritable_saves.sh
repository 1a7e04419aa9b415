#!/usr/bin/env bash
# A save folder whose "settings.txt" is a folder that cannot be moved aside (every "settings.txt.bad"
# name taken, the last by a folder with files in it) cannot keep progress: the game says so once, on
# screen, naming the folder, and goes on; quitting still ends with status 0.
set -euo pipefail
exe="$1"
root="$2"
scramble="$3/tools/scramble/scramble"
source "$(dirname "$0")/common.sh"
prepare_run "$scramble" "$root"
log="$save/logfile.log"
mkdir -p "$save/settings.txt" "$save/settings.txt.bad.5"
touch "$save/settings.txt/inside" "$save/settings.txt.bad.5/inside"
for n in "" .2 .3 .4; do echo old >"$save/settings.txt.bad$n"; done
cd "$work/run"
XDG_DATA_HOME="$work/home" "$exe" >"$work/out.log" 2>&1 &
pid=$!
wait_for_window "$pid"
wait_log "MessageBox: Progress cannot be saved: .*$save"
wait_log "OnScreenNotice: shown at"
wait_log "comics: entered"
stop_game
n=$(grep -c "MessageBox: Progress cannot be saved" "$log")
(( n == 1 )) || { echo "told $n times"; exit 1; }
grep -q "Cannot write settings.txt" "$log" || { echo "no failed write logged"; exit 1; }
[[ -d "$save/settings.txt" ]] || { echo "the folder in the way was touched"; exit 1; }
echo "e2e unwritable saves ok"
