#!/usr/bin/env bash
# One copy of the game per save folder. A game runs on the map; a second copy started on the same
# save folder finds its lock taken, says that the game is already running (its message, on
# standard error) and ends with status 1 having written nothing there: the folder's listing (names,
# sizes, times, checksums, "logfile.log" included) is the same after it. The lock is the folder's
# own: it holds with "game.lock" deleted under the first game, and with a folder standing at that
# name before the first started. The first game, stopped meanwhile so that it writes nothing
# either, then runs on and quits as usual.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -20 "$log" 2>/dev/null; kill_game; exit 1; }
listing() {
  find "$save" -printf '%p %y %s %T@ %C@\n' | sort
  find "$save" -type f -exec cksum {} + | sort
}

# second_copy_refused WHAT: a second copy, started while the first stands still, is turned away
# and changes nothing in the folder.
second_copy_refused() {
  signal_game STOP
  listing >"$work/before.txt"
  local status=0
  (cd "$work/run" && XDG_DATA_HOME="$work/home" timeout -s KILL 60 "$exe" >"$work/second.out" 2>"$work/second.err") ||
    status=$?
  listing >"$work/after.txt"
  signal_game CONT
  [[ "$status" == 1 ]] || fail "$1: the second copy ended with status $status: $(cat "$work/second.err")"
  grep -q "already running" "$work/second.err" ||
    fail "$1: the second copy did not say the game is running: $(cat "$work/second.err")"
  diff "$work/before.txt" "$work/after.txt" || fail "$1: the second copy changed the save folder"
  echo "$1: status 1, \"$(grep -m1 "already running" "$work/second.err")\", the folder unchanged"
}

# first_quits: the first runs on, its log whole from its first line; it takes its quit and ends
# with status 0.
first_quits() {
  stop_game
  grep -q "Quitting on SIGTERM" "$log" || fail "the first game's log does not end with its quit"
  head -1 "$log" | grep -q "^Pebblequest " || fail "the first game's log lost its start: $(head -1 "$log")"
}

launch_game
wait_log "mapscene: entered"
[[ -f "$save/game.lock" ]] || fail "no lock file in the save folder (older copies look for it)"
second_copy_refused "second copy"
rm "$save/game.lock"
second_copy_refused "with game.lock deleted under the first"
[[ ! -e "$save/game.lock" ]] || fail "the second copy made game.lock again"
first_quits
echo "the first game ran on and quit with status 0, its log whole"

# A folder standing at "game.lock": the first game says so and runs, locked all the same.
mkdir "$save/game.lock"
rm "$log"  # its lines are the new game's
launch_game
wait_log "mapscene: entered"
grep -q "Save folder: .*game.lock is a folder; older copies of the game on this folder would not be kept out" "$log" ||
  fail "the first game did not say what stands at game.lock"
second_copy_refused "with a folder at game.lock"
first_quits
echo "e2e second copy ok"
