#!/usr/bin/env bash
# A kill between the saves of a level's end must never leave files that disagree. Level 1 is
# played to its win once with save_snapshots.so preloaded: before each rename that lands a save,
# the save folder is copied as it stands, which is what a kill (SIGKILL) at that rename leaves.
# Then for each file's own rename at the level's end ("scores.txt", "players.txt", ...: named,
# not counted), the game starts on a fresh copy of that folder: it must read every file, and the
# player's level ("players.txt") must never stand beyond the furthest open level of
# "settings.txt": it is brought back, with a log line, when the kill left it ahead.
# From the win's batch to the level end's, nothing but the finale's scores lands outside a batch.
# Then a kill at every moment of each batch of saves (its record, each of its renames, just after):
# at the next start, stopped as its first frame shows (the store has started, nothing is saved yet),
# the batch's files are every one new or every one old, and no temporary file or record is left.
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

# ---- From the win's batch to the level end's, only the finale's scores land alone ----
# The board's end between them (its won wave) saves nothing of its own: what it changes in
# "settings.txt" lands with the level's end, so a kill there keeps neither.
# batch_files I: the files (and last good copies) of the batch whose record snapshot I is.
batch_files() {
  (cd "$work/level1/snapshots/${snaps[$1]}" && ls | grep -E '\.saving-[A-Za-z0-9]{6}$' | grep -v '^saves\.batch\.' |
    sed 's/\.saving-.*//' || true)
}
win=-1 end=-1
for (( i = 0; i < ${#names[@]}; ++i )); do
  [[ "${names[$i]}" == saves.batch ]] || continue
  if (( win < 0 )); then win=$i
  elif batch_files "$i" | grep -qx statistics.txt; then end=$i; break; fi
done
(( win >= 0 && end > win )) || fail "no batch of the win and of the level's end: ${names[*]}"
for (( i = win; i < end; ++i )); do
  if [[ "${names[$i]}" == saves.batch ]]; then
    i=$(( i + $(batch_files "$i" | wc -l) ))
    continue
  fi
  [[ "${names[$i]}" == scores.txt || "${names[$i]}" == scores.txt.prev ]] ||
    fail "${snaps[$i]} landed alone between the win's batch and the level end's"
done
echo "between the win's batch and the level end's: only the finale's scores alone"

# ---- A kill at any moment of a batch: every file of it new, or every one old ----
batches=0
for (( i = 0; i < ${#names[@]}; ++i )); do
  [[ "${names[$i]}" == saves.batch ]] || continue
  at="$work/level1/snapshots/${snaps[$i]}"
  # Before its record lands, the batch's temporary files are written: the new texts; the files
  # beside them, the old.
  mapfile -t temps < <(cd "$at" && ls | grep -E '\.saving-[A-Za-z0-9]{6}$' | grep -v '^saves\.batch\.' || true)
  (( ${#temps[@]} > 1 )) || fail "the batch at ${snaps[$i]} has ${#temps[@]} temporary files"
  declare -A new=() old=()
  for t in "${temps[@]}"; do new["${t%.saving-*}"]="$at/$t"; old["${t%.saving-*}"]="$at/${t%.saving-*}"; done
  echo "batch at ${snaps[$i]}: ${!new[*]}"
  # The record's rename, each file's rename, and the moment after the last.
  for (( j = i; j <= i + ${#temps[@]} + 1 && j < ${#names[@]}; ++j )); do
    rm -rf "$save"
    cp -a "$work/level1/snapshots/${snaps[$j]}" "$save"
    rm -f "$log"
    launch_game --stop-at "titlescreen: splash 1 on screen"
    stopped_at "titlescreen: splash 1 on screen"
    rm -rf "$work/after"
    cp -a "$save" "$work/after"
    kill_game
    await_game 60 "of SIGKILL"
    n_new=0 n_old=0
    for f in "${!new[@]}"; do
      if cmp -s "${old[$f]}" "${new[$f]}"; then cmp -s "$work/after/$f" "${new[$f]}" || fail "kill at ${snaps[$j]}: $f changed"
      elif cmp -s "$work/after/$f" "${new[$f]}"; then n_new=$((n_new + 1))
      elif [[ ! -e "${old[$f]}" && ! -e "$work/after/$f" ]] || cmp -s "$work/after/$f" "${old[$f]}"; then n_old=$((n_old + 1))
      else fail "kill at ${snaps[$j]}: $f is neither the batch's old text nor its new"; fi
      ls "$work/after" | grep -q "^$f\.saving-" && fail "kill at ${snaps[$j]}: a temporary file of $f is left"
    done
    [[ -e "$work/after/saves.batch" ]] && fail "kill at ${snaps[$j]}: the batch record is left"
    echo "   kill at ${snaps[$j]}: $n_new files new, $n_old old"
    (( n_new == 0 || n_old == 0 )) || fail "kill at ${snaps[$j]}: $n_new files of the batch new and $n_old old"
  done
  unset new old
  batches=$((batches + 1))
done
(( batches > 0 )) || fail "no batch of saves in the played level"
echo "e2e kill at level end ok"
