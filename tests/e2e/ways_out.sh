#!/usr/bin/env bash
# The ways out of the game other than its own quit: SIGHUP (the terminal it was started from
# closed) during a level, a SIGTERM or SIGHUP that came before the game could handle it, and the
# X server gone with a save still queued in the writer. Each ends through the session's end with
# its saves on disk: exit 0 for the signals, as a later SIGTERM; 1 when the display is lost.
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
draw_points "$(longest_chain)"
wait_log "GameScene: move 1 counted"
wait_log "GameScene: board waiting, moves used 1,"
kill -HUP "$pid"
status=0
wait "$pid" || status=$?
[[ "$status" == 0 ]] || { echo "exit status $status after SIGHUP"; tail -20 "$work/out.log"; exit 1; }
grep -q "Quitting on SIGHUP" "$log" || { echo "no quit on SIGHUP in the log"; tail -20 "$log"; exit 1; }
grep -q "event: SessionEnd" "$log" || { echo "the session did not end"; tail -20 "$log"; exit 1; }
chains="$(chains_counted)"
(( chains >= 1 )) || { echo "statistics.txt counts $chains chains: the quit did not save it"; exit 1; }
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

echo "e2e ways out ok"
