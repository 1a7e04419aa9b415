#!/usr/bin/env bash
# The ways out of the game other than its own quit: SIGHUP (the terminal it was started from
# closed) during a level, a SIGTERM or SIGHUP that came before the game could handle it, an
# exit(1) from inside a library call and the game's window destroyed by another client during a
# level, the X server gone with a save still queued in the writer, and the X server gone as the
# game's window is being made (the game stopped at the line just before it). Each ends through the
# session's end with its saves on disk: exit 0 for the signals, as a later SIGTERM; 1 for the
# exit(1) and when the display is lost (before the window, with nothing loaded, no save is made).
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
game="$exe"  # prepare_run links it into each run's own folder
export SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1
played=$'FullScreen=0\nFirstLaunch=0'

# chains_counted: the chains "statistics.txt" counts.
chains_counted() {
  "$scramble" "$save/statistics.txt" "$work/statistics.plain"
  python3 -c 'import json,sys; print(sum(json.loads(open(sys.argv[1]).read().split("// crc32")[0])["Chains"]))' \
    "$work/statistics.plain"
}

# ---- SIGHUP in a level, one chain drawn: only the quit saves that chain's count mid-level ----
exe="$game"
prepare_run "$scramble" "$root" "$played"
log="$save/logfile.log"
launch_game --level level003 --log-events
follow_log "GameScene: board waiting" 1 120 || true
take_chain "$(longest_chain)"
wait_log "GameScene: move 1 counted"
wait_log "GameScene: board waiting, moves used 1,"
signal_game HUP
await_game 60 "of SIGHUP"
[[ "$game_status" == 0 ]] || { echo "exit status $game_status after SIGHUP"; tail -20 "$work/out.log"; exit 1; }
grep -q "Quitting on SIGHUP" "$log" || { echo "no quit on SIGHUP in the log"; tail -20 "$log"; exit 1; }
grep -q "event: SessionEnd" "$log" || { echo "the session did not end"; tail -20 "$log"; exit 1; }
chains="$(chains_counted)"
taken="$(taken_chains | wc -w)"
(( taken >= 1 && chains == taken )) ||
  { echo "statistics.txt counts $chains chains, the game took $taken: the quit did not save them"; exit 1; }
echo "SIGHUP in a level: exit 0, the session ended, its chain saved"
rm -rf "$work"

# ---- A quit signal already waiting when the game starts (sent before it could handle one) ----
for signal in TERM HUP; do
  exe="$game"
  prepare_run "$scramble" "$root" "$played"
  log="$save/logfile.log"
  cp "$save/settings.txt" "$work/settings.before"
  cd "$work/run"
  status=0
  # Blocked, sent, then the game in the same process: the signal waits for its first instruction.
  XDG_DATA_HOME="$work/home" timeout -s KILL 120 python3 -c '
import os, signal, sys
sig = getattr(signal, "SIG" + sys.argv[1])
signal.pthread_sigmask(signal.SIG_BLOCK, {sig})
os.kill(os.getpid(), sig)
os.execv(sys.argv[2], sys.argv[2:])' "$signal" "$exe" >"$work/out.log" 2>&1 || status=$?
  cd - >/dev/null
  [[ "$status" == 0 ]] || { echo "exit status $status for a SIG$signal at the start"; tail -20 "$work/out.log"; exit 1; }
  grep -q "Quitting on SIG$signal" "$work/out.log" || { echo "no quit on SIG$signal"; tail -20 "$work/out.log"; exit 1; }
  # Nothing was loaded: nothing is saved over the player's files.
  cmp -s "$save/settings.txt" "$work/settings.before" || { echo "settings.txt changed by an early quit"; exit 1; }
  echo "SIG$signal at the start: exit 0, the player's save untouched"
  rm -rf "$work"
done

# ended_whole WHAT: the game ended with status 1 and no abort, its session's end on disk.
ended_whole() {
  await_game 60 "after $1"
  [[ "$game_status" == 1 ]] || { echo "exit status $game_status after $1"; tail -20 "$work/out.log"; exit 1; }
  ! grep -q "malloc\|Aborted\|cannot create a temporary file" "$work/out.log" ||
    { echo "an abort after $1:"; tail -20 "$work/out.log"; exit 1; }
  grep -q "event: SessionEnd" "$log" || { echo "the session did not end after $1"; tail -20 "$log"; exit 1; }
  # The session's end saved the settings (a seeded file carries no checksum line) and the statistics.
  "$scramble" "$save/settings.txt" "$work/settings.plain" || { echo "settings.txt is not on disk"; exit 1; }
  grep -q "^// crc32 " "$work/settings.plain" || { echo "settings.txt was not saved after $1"; exit 1; }
  "$scramble" "$save/statistics.txt" "$work/statistics.plain" || { echo "statistics.txt is not on disk"; exit 1; }
  local left
  left="$(find "$save" -name '*.saving-*')"
  [[ -z "$left" ]] || { echo "left in the save folder: $left"; exit 1; }
}

# ended_in_level WHAT LINE ACT [SHIM]: level 2 started (with the build's libSHIM.so preloaded, told
# of the file $work/exit), then ACT (a function) once its board waits: the game ends whole after
# WHAT and its log holds LINE.
ended_in_level() {
  local what="$1" line="$2" act="$3" shim="" preload="${LD_PRELOAD:-}"
  exe="$game"
  prepare_run "$scramble" "$root" "$played"
  log="$save/logfile.log"
  if [[ -n "${4:-}" ]]; then
    shim="$build/tests/e2e/lib$4.so"
    [[ -f "$shim" ]] || { echo "no $shim: build the target $4"; exit 1; }
    preload="$shim${LD_PRELOAD:+:$LD_PRELOAD}"
  fi
  PQ_EXIT_FLAG="$work/exit" LD_PRELOAD="$preload" launch_game --level level002 --log-events
  wait_log "GameScene: board waiting"
  "$act"
  ended_whole "$what"
  grep -q "$line" "$log" || { echo "no line for $what"; tail -20 "$log"; exit 1; }
  echo "$what in a level: exit 1, the session's end on disk"
  rm -rf "$work"
}
raise_exit() { touch "$work/exit"; }
close_window() { xdotool windowclose "$win"; }

# ---- exit(1) from inside a library call during a level ----
ended_in_level "an exit(1)" "exit() called during the session" raise_exit pq_exit_in_call

# ---- The game's window destroyed by another client during a level (an X protocol error) ----
ended_in_level "the window destroyed" "the display refused a request" close_window

# ---- The X server gone with a save queued: the save lands, then the session's end ----
exe="$game"
prepare_run "$scramble" "$root" "$played"
log="$save/logfile.log"
shim="$build/tests/e2e/libpq_hold_save.so"
[[ -f "$shim" ]] || { echo "no $shim: build the target pq_hold_save"; exit 1; }
# An X server of this run's own, to be killed under the game.
Xvfb -displayfd 3 -screen 0 640x512x24 -noreset -nolisten tcp 3>"$work/xdisplay" 2>"$work/xvfb.log" &
xvfb=$!
started_at "$xvfb" || true
xvfb_start=$proc_start
trap 'signal_own KILL "$xvfb" "$xvfb_start" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 300); do [[ -s "$work/xdisplay" ]] && break; sleep 0.1; done
[[ -s "$work/xdisplay" ]] || { echo "the second Xvfb gave no display"; cat "$work/xvfb.log"; exit 1; }
own_display="$DISPLAY"
export DISPLAY=":$(head -1 "$work/xdisplay")"
mkdir -p "$work/hold"
# The session's first statistics save (as the game loads) waits at its rename.
PQ_HOLD_NAME=statistics.txt PQ_HOLD_DIR="$work/hold" LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}" \
  launch_game --log-events
wait_log "mapscene: entered"
# The writer reaches that rename after the saves queued before it (each synced to disk).
for _ in $(seq 1 1200); do [[ -e "$work/hold/held" ]] && break; sleep 0.1; done
[[ -e "$work/hold/held" ]] || { echo "the statistics save was not held"; exit 1; }
[[ ! -e "$save/statistics.txt" ]] || { echo "statistics.txt landed before its release"; exit 1; }
signal_own KILL "$xvfb" "$xvfb_start" || { echo "the second Xvfb had ended"; exit 1; }
wait "$xvfb" 2>/dev/null || true
export DISPLAY="$own_display"
# The game meets the lost connection; its save is released only then, as a slow disk would.
wait_log "the connection to the display was lost"
touch "$work/hold/release"
await_game 60 "of the display's loss"
[[ "$game_status" == 1 ]] || { echo "exit status $game_status after the display was lost"; tail -20 "$work/out.log"; exit 1; }
grep -q "event: SessionEnd" "$log" || { echo "the session did not end"; tail -20 "$log"; exit 1; }
"$scramble" "$save/statistics.txt" "$work/statistics.plain" || { echo "statistics.txt is not on disk"; exit 1; }
session="$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).read().split("// crc32")[0])["CurrentGameSession"])' "$work/statistics.plain")"
[[ "$session" == 1 ]] || { echo "statistics.txt holds session $session"; exit 1; }
left="$(find "$save" -name '*.saving-*')"
[[ -z "$left" ]] || { echo "left in the save folder: $left"; exit 1; }
echo "X server lost: the held save and the session's end on disk, exit 1"
rm -rf "$work"

# ---- The X server gone as the game's window is being made: status 1, the lost display's message ----
exe="$game"
prepare_run "$scramble" "$root" "$played"
log="$work/out.log"  # the log file opens later: standard error holds the lines
cp "$save/settings.txt" "$work/settings.before"
Xvfb -displayfd 3 -screen 0 640x512x24 -noreset -nolisten tcp 3>"$work/xdisplay" 2>"$work/xvfb.log" &
xvfb=$!
started_at "$xvfb" || true
xvfb_start=$proc_start
trap 'signal_own KILL "$xvfb" "$xvfb_start" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 300); do [[ -s "$work/xdisplay" ]] && break; sleep 0.1; done
[[ -s "$work/xdisplay" ]] || { echo "the third Xvfb gave no display"; cat "$work/xvfb.log"; exit 1; }
cd "$work/run"
DISPLAY=":$(head -1 "$work/xdisplay")" XDG_DATA_HOME="$work/home" \
  spawn_game "$exe" --stop-at "Window: making the game's window" >"$work/out.log" 2>&1
cd - >/dev/null
stopped_at "Window: making the game's window"
signal_own KILL "$xvfb" "$xvfb_start" || { echo "the third Xvfb had ended"; exit 1; }
wait "$xvfb" 2>/dev/null || true
signal_game CONT
await_game 60 "of the display's loss as the window was made"
[[ "$game_status" == 1 ]] || { echo "exit status $game_status after the display was lost as the window was made"; tail -20 "$work/out.log"; exit 1; }
grep -q "Window: the connection to the display was lost" "$work/out.log" ||
  { echo "no lost display's message as the window was made"; tail -20 "$work/out.log"; exit 1; }
cmp -s "$save/settings.txt" "$work/settings.before" || { echo "settings.txt changed by a start without its window"; exit 1; }
echo "X server lost as the window was made: exit 1, the lost display's message, the saves untouched"
rm -rf "$work"

echo "e2e ways out ok"
