#!/usr/bin/env bash
# One copy of the game per save folder. A game runs on the map; a second copy started on the same
# save folder finds its lock taken, says that the game is already running (its message, on
# standard error) and ends with status 1 having written nothing there: the folder's listing (names,
# sizes, times, checksums, "logfile.log" included) is the same after it. The lock is the folder's
# own: it holds with "game.lock" deleted under the first game, and with a folder standing at that
# name before the first started. The first game, stopped meanwhile so that it writes nothing
# either, then runs on and quits as usual. Where a system box can show (SDL draws it with the X
# server's core fonts, xfonts-base), the second copy's refusal stands whole on the screen, centred
# across it, in lines; the player's Return closes it and the copy ends with status 1.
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

# xvalue FIELD XWININFO_ARGS...: a number xwininfo gives ("Width", "Absolute upper-left X", ...).
xvalue() {
  local field="$1"
  shift
  xwininfo "$@" | awk -F: -v f="$field" '$1 ~ "^ *" f "$" { gsub(/ /, "", $2); print $2 }'
}

# refusal_box_on_screen: a second copy whose box may show (the switch that keeps boxes off taken
# away, a stand-in zenity that only notes a call so that no helper's box waits) is turned away by
# its box, placed whole on the screen (centred across it, a third of the way down), or says on
# standard error that no box could show.
refusal_box_on_screen() {
  local first="$pid" second guard="$work/guard" box="" screen_w screen_h x y w h deadline
  mkdir -p "$guard"
  printf '#!/bin/sh\necho "zenity $*" >> "%s/opened"\nexit 1\n' "$guard" >"$guard/zenity"
  chmod +x "$guard/zenity"
  signal_game STOP
  listing >"$work/before.txt"
  cd "$work/run"
  XDG_DATA_HOME="$work/home" spawn_game env -u PQ_NO_MESSAGEBOX -u CI PATH="$guard:$PATH" "$exe" \
    >"$work/box.out" 2>"$work/box.err"
  cd - >/dev/null
  second="$pid"
  pid="$first"
  # The box: a top-level window of its title, shown, that is not the first game's.
  deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)) && ! game_ended "$second"; do
    for w in $(xwininfo -root -children | awk '$2 == "\"Pebblequest\":" { print $1 }'); do
      xwininfo -id "$w" | grep -q IsViewable && ! xdotool search --pid "$first" 2>/dev/null | grep -qx "$((w))" &&
        box="$w"
    done
    [[ -n "$box" ]] && break
    sleep 0.1
  done
  if [[ -z "$box" ]]; then
    game_ended "$second" || { kill_game "$second"; signal_game CONT; fail "no box and no end of the second copy"; }
    signal_game CONT
    [[ "$game_status" == 1 ]] || fail "the second copy ended with status $game_status without its box"
    # SDL's own box needs the core fonts: without them the helper is asked (the stand-in, which
    # SDL takes as the box closed), or the message stays on standard error, saying so.
    if [[ -s "$guard/opened" ]]; then
      echo "no box of SDL's own on this display (no core fonts): the helper was asked, $(head -c 80 "$guard/opened")"
    elif grep -q "MessageBox: not shown" "$work/box.err"; then
      echo "no system box can show on this display: $(grep -m1 "not shown" "$work/box.err")"
    else
      fail "the second copy showed no box and did not say so: $(cat "$work/box.err")"
    fi
    return 0
  fi
  screen_w="$(xvalue Width -root)"
  screen_h="$(xvalue Height -root)"
  x="$(xvalue "Absolute upper-left X" -id "$box")"
  y="$(xvalue "Absolute upper-left Y" -id "$box")"
  w="$(xvalue Width -id "$box")"
  h="$(xvalue Height -id "$box")"
  echo "the refusal's box: ${w}x${h} at $x,$y on a ${screen_w}x${screen_h} screen"
  # Closed as a player closes it, then checked: no box is left waiting whatever the check finds.
  xdotool windowfocus "$box" key Return
  wait_game 60 "$second" || { kill_game "$second"; signal_game CONT; fail "the box did not close on Return"; }
  listing >"$work/after.txt"
  signal_game CONT
  [[ "$game_status" == 1 ]] || fail "the second copy ended with status $game_status after its box"
  ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h)) || fail "the box is not whole on the screen"
  ((2 * x + w - screen_w <= 2 && screen_w - 2 * x - w <= 2)) || fail "the box is not centred across the screen"
  # SDL's placement: a third of the way down (its space above is half the space below).
  ((3 * y - (screen_h - h) <= 3 && (screen_h - h) - 3 * y <= 3)) || fail "the box does not stand a third of the way down"
  [[ ! -e "$guard/opened" ]] || fail "a helper's box was asked for as well: $(cat "$guard/opened")"
  diff "$work/before.txt" "$work/after.txt" || fail "the second copy with its box changed the save folder"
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
refusal_box_on_screen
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
