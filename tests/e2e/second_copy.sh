#!/usr/bin/env bash
# One copy of the game per save folder. A game runs on the map; a second copy started on the same
# save folder finds its lock taken, says that the game is already running (its message, on
# standard error) and ends with status 1 having written nothing there: the folder's listing (names,
# sizes, times, checksums, "logfile.log" included) is the same after it. The first game, stopped
# meanwhile so that it writes nothing either, then runs on and quits as usual.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -20 "$log" 2>/dev/null; kill -9 "$pid" 2>/dev/null || true; exit 1; }
listing() {
  find "$save" -printf '%p %y %s %T@ %C@\n' | sort
  find "$save" -type f -exec cksum {} + | sort
}

launch_game
wait_log "mapscene: entered"
[[ -f "$save/game.lock" ]] || fail "no lock file in the save folder"
# The first game stands still while the second runs: the listing holds only what the second does.
kill -STOP "$pid"
listing >"$work/before.txt"
status=0
(cd "$work/run" && XDG_DATA_HOME="$work/home" timeout -s KILL 60 "$exe" >"$work/second.out" 2>"$work/second.err") ||
  status=$?
listing >"$work/after.txt"
kill -CONT "$pid"
[[ "$status" == 1 ]] || fail "the second copy ended with status $status: $(cat "$work/second.err")"
grep -q "already running" "$work/second.err" || fail "the second copy did not say the game is running: $(cat "$work/second.err")"
diff "$work/before.txt" "$work/after.txt" || fail "the second copy changed the save folder"
echo "second copy: status 1, \"$(grep -m1 "already running" "$work/second.err")\", the folder unchanged"
# The first runs on, its log whole from its first line: it takes its quit and ends with status 0.
stop_game
grep -q "Quitting on SIGTERM" "$log" || fail "the first game's log does not end with its quit"
head -1 "$log" | grep -q "^Pebblequest " || fail "the first game's log lost its start: $(head -1 "$log")"
echo "the first game ran on and quit with status 0, its log whole"
echo "e2e second copy ok"
