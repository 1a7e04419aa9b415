#!/usr/bin/env bash
# held_run.sh GAME ROOT BUILD INFO: a run for run_ends.sh to end: starts the game on the map, stops
# it (SIGSTOP, as a script does for a screenshot), writes "PID_OF_GAME PID_OF_SCRIPT SCRATCH" to
# INFO, then fails at once ($PQ_HELD_END=fail, the game left stopped) or waits to be ended.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
info="$4"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
launch_game
wait_log "mapscene: entered"
signal_game STOP
echo "$pid $$ $(dirname "$HOME")" >"$info.new"
mv "$info.new" "$info"
if [[ "${PQ_HELD_END:-}" == fail ]]; then
  # Fails once run_ends.sh has noted the run's X server (it is gone as soon as the run ends).
  while [[ ! -e "$info.go" ]]; do sleep 0.1; done
  exit 1
fi
sleep infinity
