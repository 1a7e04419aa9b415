#!/usr/bin/env bash
# run_guard.sh: the guard of one end-to-end run, started by own_display.sh outside the run's process
# tree (setsid -f: CTest, stopping a run at its timeout, kills the run's tree with SIGKILL, and a
# process that has left the tree, a game whose parent ended, would be missed), reading a pipe that
# only own_display.sh holds open. Lines tell it what the run started:
#   xvfb PID START the run's X server (its id and start time)
#   group PGID     the script's process group (the script, its games and its tools)
#   scratch DIR    the run's scratch folder
#   record FILE    where the run's closing line goes (own_display.sh writes it when it ends itself)
#   done           own_display.sh ended and cleaned up itself
# The end of the pipe is the end of own_display.sh, however it ended: unless it said "done", the
# guard kills the script's group (SIGKILL reaches a game stopped with SIGSTOP too), then the X
# server, notes the stopped run in its record and removes the scratch folder.
trap '' INT TERM HUP
source "$(dirname "$0")/common.sh"
xvfb="" group="" scratch="" record="" finished=""
started=$SECONDS
while read -r what value; do
  case "$what" in
    xvfb) xvfb="$value" ;;
    group) group="$value" ;;
    scratch) scratch="$value" ;;
    record) record="$value" ;;
    done) finished=1 ;;
  esac
done
[[ -n "$finished" ]] && exit 0
[[ -n "$group" ]] && kill -KILL -- "-$group" 2>/dev/null
read -r xvfb xvfb_start <<<"$xvfb"
if [[ -n "$xvfb" ]] && signal_own TERM "$xvfb" "$xvfb_start" 2>/dev/null; then
  for _ in $(seq 1 50); do started_at "$xvfb" && [[ "$proc_start" == "$xvfb_start" ]] || break; sleep 0.1; done
  signal_own KILL "$xvfb" "$xvfb_start" 2>/dev/null
fi
if [[ -n "$record" ]]; then
  game="$(awk '$1 == "start" { s++ } $1 == "end" { e++; u += $3; y += $4 }
    END { printf "game user %.1f system %.1f in %d of %d starts", u, y, e, s }' "$scratch/game_times" 2>/dev/null ||
    echo "game user 0.0 system 0.0 in 0 of 0 starts")"
  echo "e2e run: $((SECONDS - started)) s, stopped from outside, $game, load to $(cut -d' ' -f1 /proc/loadavg)" >"$record"
fi
[[ -n "$scratch" && -d "$scratch" ]] && rm -rf "$scratch"
exit 0
