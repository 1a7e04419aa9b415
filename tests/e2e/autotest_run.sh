#!/usr/bin/env bash
# Auto-test mode: the game on a copy of the data whose "autotests.desc" enables two short tests
# (levels 1 and 2 replaced by a level of four moves whose score goal is out of reach).
# The status lines change on screen while the automatic player plays, the game quits by itself
# with exit code 0, and each test leaves its report in the save folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
# The data: every shipped file but "autotests.desc", which enables the tests.
rm "$work/run/data"
cp -rs "$(cd "$root/data" && pwd)/." "$work/run/data/"
find "$work/run/data" -name autotests.desc -delete
cp "$(dirname "$0")/autotests.desc" "$work/run/data/autotests.desc"
for key in level001 level002; do
  rm "$work/run/data/levels/$key.lvl"
  "$scramble" "$(dirname "$0")/autotest_short.lvl" "$work/run/data/levels/$key.lvl"
done

launch_game
# The status band above the board, captured while the game runs; it changes with every move. The
# game is stopped while each capture is taken, so a slow capture (a busy machine) lets no moves
# pass unseen.
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
w="${geometry%x*}"; h="${geometry#*x}"
shots=0
declare -A seen=()
while ! game_ended && (( shots < 400 )); do
  # The window may go between the test and the capture: the capture never waits for long.
  if grep -q "AutoTest: test" "$log" 2>/dev/null; then
    captured=0
    signal_game STOP || true
    timeout 5 import -window "$win" "$work/shot.ppm" 2>/dev/null && captured=1
    signal_game CONT || true
    if (( captured )); then
      sum="$(convert "$work/shot.ppm" -crop "${w}x$((h * 25 / 100))+0+$((h * 15 / 100))" -format "%#" info: 2>/dev/null || true)"
      [[ -n "$sum" ]] && seen["$sum"]=1
      shots=$((shots + 1))
    fi
  fi
  sleep 0.25
done
await_game 600 "of its tests"
[[ $game_status -eq 0 ]] || { echo "exit status $game_status"; cat "$work/out.log"; tail -20 "$log"; exit 1; }
echo "status band: ${#seen[@]} different pictures in $shots captures"
(( ${#seen[@]} >= 3 )) || { echo "the status lines did not change"; exit 1; }
grep -q "AutoTest: all tests done; quitting" "$log" || { echo "no end of the tests logged"; tail -20 "$log"; exit 1; }
# Each run plays its own level as the current one.
for key in level001 level002; do
  grep -q "GameScene: level $key entered" "$log" || { echo "no run entered $key"; grep "entered" "$log"; exit 1; }
done
mapfile -t reports < <(cd "$save" && ls autotest_*.txt 2>/dev/null | sort)
echo "reports: ${reports[*]}"
(( ${#reports[@]} == 2 )) || { echo "want 2 reports"; exit 1; }
[[ "${reports[0]}" == autotest_001_* && "${reports[1]}" == autotest_002_* ]] || { echo "report names"; exit 1; }
header=$'Booster\tMoves\tTime\tScore\tShuffles\t% complete\tCompleteMoves\tOneStarMoves\tTwoStarsMoves\tThreeStarsMoves\t\r'
for r in "${reports[@]}"; do
  [[ "$(sed -n 1p "$save/$r")" == "$header" ]] || { echo "$r: bad header"; cat -A "$save/$r"; exit 1; }
  [[ "$(wc -l < "$save/$r")" -eq 2 ]] || { echo "$r: want one result line"; cat -A "$save/$r"; exit 1; }
done
# The second test lists booster 13 without applying it.
sed -n 2p "$save/${reports[1]}" | grep -q $'^13_\t' || { echo "booster column"; cat -A "$save/${reports[1]}"; exit 1; }
echo "auto-test run ok"
