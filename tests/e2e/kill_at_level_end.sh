#!/usr/bin/env bash
# A kill between the saves of a level's end must never leave files that disagree. Level 1 is
# played to its win once with save_snapshots.so preloaded: before each rename that lands a save,
# the save folder is copied as it stands, which is what a kill (SIGKILL) at that rename leaves.
# Then for each file's own rename at the level's end ("scores.txt", "players.txt", ...: named,
# not counted), the game starts on a fresh copy of that folder: it must read every file, and the
# player's level ("players.txt") must never stand beyond the furthest open level of
# "settings.txt": it is brought back, with a log line, when the kill left it ahead.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -40 "$log" 2>/dev/null; kill_game; exit 1; }

# ---- One played level: a copy of the save folder before each rename (played_level1) ----
played_level1 "$work/level1"
mapfile -t snaps < <(ls "$work/level1/snapshots")
names=("${snaps[@]#*-}")
first=-1
for i in "${!names[@]}"; do [[ "${names[$i]}" == scores.txt ]] && { first=$i; break; }; done
(( first >= 0 )) || fail "no save of scores.txt at the level's end: ${names[*]}"
# The level's end: from "scores.txt" to the copy of "statistics.txt" that follows it.
last=$((${#names[@]} - 1))
for (( i = first; i < ${#names[@]}; ++i )); do [[ "${names[$i]}" == statistics.txt.prev ]] && { last=$i; break; }; done
echo "level end saves: ${names[*]:$first:$((last - first + 1))}"

# ---- A kill at each file's own rename (a kill at its ".prev" copy leaves the same files) ----
checked=0
for (( i = first; i <= last; ++i )); do
  [[ "${names[$i]}" == *.prev ]] && continue
  step="${snaps[$i]}"
  rm -rf "$save"
  cp -a "$work/level1/snapshots/$step" "$save"
  rm -f "$log"  # the played run's, as it stood
  # Next start: to the map, then quit.
  launch_game
  wait_log "mapscene: entered"
  stop_game
  grep -q "is damaged\|cannot be read\|lacks" "$log" && fail "kill at $step: a save did not read"
  "$scramble" "$save/settings.txt" "$work/settings.plain"
  "$scramble" -w -d "$save/players.txt" "$work/players.plain" 2>/dev/null || : >"$work/players.plain"
  player="$( (grep -o 'CurrentLevel=level[0-9]*' "$work/players.plain" || true) | head -1 | sed 's/.*level0*//')"
  level1="$( (grep -m1 'ProgressMain=' "$work/settings.plain" || true) | sed 's/.*{ *//; s/[, }].*//')"
  [[ -n "$level1" ]] || fail "kill at $step: no level progress in settings.txt"
  echo "kill at $step: player level ${player:-none}, level 1 progress $level1"
  if [[ "${player:-1}" -ge 2 && "$level1" -lt 2 ]]; then
    fail "kill at $step: players.txt is at level $player while level 1 is not completed"
  fi
  ahead=$(grep -c "beyond the furthest open level" "$log" || true)
  echo "   player's level brought back: $ahead"
  checked=$((checked + 1))
done
(( checked > 0 )) || fail "no rename of a save at the level's end"
echo "e2e kill at level end ok"
