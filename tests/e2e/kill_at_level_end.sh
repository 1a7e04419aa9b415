#!/usr/bin/env bash
# A kill between the saves of a level's end must never leave files that disagree. Level 1 is
# played to its win once under strace to list the renames that land its saves; then, for each
# file's rename in that set, a fresh save folder plays it again with the process killed (SIGKILL)
# at that rename. The next start must read every file, and the player's level ("players.txt") must
# never stand beyond the furthest open level of "settings.txt": it is brought back, with a log
# line, when the kill left it ahead.
set -euo pipefail
exe="$1"
root="$2"
scramble="$3/tools/scramble/scramble"
[[ -d "$root/data" ]] || { echo "no data folder: run tools/build-data.sh first"; exit 1; }
command -v strace >/dev/null || { echo "strace is missing (tools/packages.txt)"; exit 1; }
source "$(dirname "$0")/common.sh"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
cp -a "$save" "$work/seed"

fail() { echo "FAIL: $*"; tail -40 "$log" 2>/dev/null; kill -9 "$pid" "${tracer:-}" 2>/dev/null || true; exit 1; }
fresh() { rm -rf "$save"; cp -a "$work/seed" "$save"; }
# play_traced STRACE_ARGS...: level 1 from the title to its end under strace; $pid is the game.
play_traced() {
  cd "$work/run"
  XDG_DATA_HOME="$work/home" strace -f -qq "$@" "$exe" --level level001 >"$work/out.log" 2>&1 &
  tracer=$!
  cd - >/dev/null
  pid=""
  for _ in $(seq 1 100); do pid="$(pgrep -P "$tracer" | head -1 || true)"; [[ -n "$pid" ]] && break; sleep 0.1; done
  [[ -n "$pid" ]] || fail "the game did not start under strace"
  wait_for_window "$pid"
  play_level
}
# Saves land by rename; the game's own names, in order ("scores.txt", "scores.txt.prev", ...).
renamed() { grep -o 'rename[a-z0-9]*(.*"[^"]*", [^"]*"[^"]*"' "$1" | sed 's/.*"\([^"]*\)"$/\1/' | xargs -n1 basename; }

# ---- A whole run: which renames belong to the level's end ----
fresh
play_traced -o "$work/trace.txt" -e trace=rename,renameat,renameat2
wait_log "mapscene: entered"
kill -TERM "$pid"
wait "$tracer" || true
mapfile -t names < <(renamed "$work/trace.txt")
first=0
for i in "${!names[@]}"; do [[ "${names[$i]}" == scores.txt ]] && { first=$((i + 1)); break; }; done
(( first > 0 )) || fail "no save of scores.txt at the level's end: ${names[*]}"
# The set: from "scores.txt" to the last of "statistics.txt" and its copy that follow it.
last=$first
for (( i = first; i < ${#names[@]}; ++i )); do
  [[ "${names[$i]}" == statistics.txt* ]] && last=$((i + 1))
  [[ "${names[$i]}" == statistics.txt.prev ]] && break
done
echo "level end saves: renames $first..$last: ${names[*]:$((first - 1)):$((last - first + 1))}"

# ---- A kill at each file's own rename (a kill at its ".prev" copy leaves the same files) ----
skipped=0
for (( n = first; n <= last; ++n )); do
  [[ "${names[$((n - 1))]}" == *.prev ]] && continue
  fresh
  play_traced -o /dev/null -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:signal=SIGKILL:when=$n
  for _ in $(seq 1 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    # This run renamed fewer times than the traced one (its saves do not always fall the same
    # way), so the count ran out before rename n: no kill to check here; once is tolerated.
    echo "rename $n not reached in this run"
    kill -9 "$pid" 2>/dev/null || true
    wait "$tracer" || true
    (( ++skipped <= 1 )) || fail "rename $n was never reached, the second rename missed"
    continue
  fi
  status=0
  wait "$tracer" || status=$?
  # Next start: to the map, then quit.
  launch_game
  wait_log "mapscene: entered"
  stop_game
  grep -q "is damaged\|cannot be read\|lacks" "$log" && fail "kill at rename $n: a save did not read"
  "$scramble" "$save/settings.txt" "$work/settings.plain"
  "$scramble" -w -d "$save/players.txt" "$work/players.plain" 2>/dev/null || : >"$work/players.plain"
  player="$( (grep -o 'CurrentLevel=level[0-9]*' "$work/players.plain" || true) | head -1 | sed 's/.*level0*//')"
  level1="$( (grep -m1 'ProgressMain=' "$work/settings.plain" || true) | sed 's/.*{ *//; s/[, }].*//')"
  [[ -n "$level1" ]] || fail "kill at rename $n: no level progress in settings.txt"
  echo "kill at rename $n (${names[$((n - 1))]}, status $status): player level ${player:-none}, level 1 progress $level1"
  if [[ "${player:-1}" -ge 2 && "$level1" -lt 2 ]]; then
    fail "kill at rename $n: players.txt is at level $player while level 1 is not completed"
  fi
  ahead=$(grep -c "beyond the furthest open level" "$log" || true)
  echo "   player's level brought back: $ahead"
done
echo "e2e kill at level end ok"
