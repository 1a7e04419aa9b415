#!/usr/bin/env bash
# One data file of each kind removed, cut in half and bit-flipped, the real game run on each copy
# of data/ side by side: each result must be named in the log, and the game either keeps running
# (to the map, or into level 1) or stops with status 1 and the message naming the file and how to
# make the data again. Kinds the game can run without share one start per damage. Some starts
# carry one more damage of their own: a data list of random bytes, and the save folder's log file
# name taken by a link to an outside file or by a fifo.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
[[ -n "${DISPLAY:-}" ]] || { echo "no display; run under xvfb-run"; exit 1; }
frames=400
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Shared starts: these files together, the game into level 1 (--level).
shared=(desc/mapdecals.desc resources.tatlas level_meadow.jpg fonts/pq_text.fnt music_menu.ogg
        skeletons/chip1.json strings/strings.txt)

# damage MODE FILE: removed, cut to half its size, or the top bit of two bytes flipped.
damage() {
  local size
  case "$1" in
    removed) rm "$2" ;;
    cut) size=$(stat -c %s "$2"); truncate -s $((size / 2)) "$2" ;;
    flipped)
      size=$(stat -c %s "$2")
      for at in $((size / 3)) $((size * 2 / 3)); do
        printf "\\x$(printf %02x $(( $(od -An -tu1 -j "$at" -N1 "$2") ^ 128 )))" |
          dd of="$2" bs=1 seek="$at" conv=notrunc status=none
      done ;;
  esac
}

# new_case NAME ARGS...: a run folder with its own copy of data/ (files hard-linked, the damaged
# ones copied first), a save folder past the first launch and a small window.
printf 'FullScreen=0\nFirstLaunch=0\n' > "$work/seed.txt"
declare -A args
new_case() {
  local name="$1"
  shift
  args[$name]="$*"
  mkdir -p "$work/$name/run" "$work/$name/bin" "$work/$name/save/Fernhollow/pebblequest"
  cp -al "$root/data" "$work/$name/run/data"
  ln "$exe" "$work/$name/bin/pebblequest" 2>/dev/null || cp "$exe" "$work/$name/bin/pebblequest"
  printf '[Window]\nWidth=400\nHeight=300\n' > "$work/$name/bin/Pebblequest.ini"
  data="$work/$name/run/data"
  "$scramble" "$work/seed.txt" "$work/$name/save/Fernhollow/pebblequest/settings.txt"
}
# hurt MODE FILE...: damages the case's own copies.
hurt() {
  local mode="$1" file
  shift
  for file in "$@"; do
    cp --remove-destination "$root/data/$file" "$data/$file"
    damage "$mode" "$data/$file"
  done
}

for mode in removed cut flipped; do
  new_case "shared_$mode" --level level001; hurt "$mode" "${shared[@]}"
  new_case "level_$mode" --level level001;  hurt "$mode" levels/level001.lvl
  new_case "pack_$mode";                     hurt "$mode" desc/levelpacks.desc
  new_case "shader_$mode";                   hurt "$mode" shaders/default_fs.glsl
done
# The data list itself as random bytes: named at start-up, and the removed pack file still named.
rm "$work/pack_removed/run/data/files.list"
head -c 3000 /dev/urandom > "$work/pack_removed/run/data/files.list"
# The log file's name taken by a link to a file outside the save folder, and by a fifo: the game
# writes neither, moves them aside and starts.
echo "the player's own text" > "$work/outside.txt"
ln -s "$work/outside.txt" "$work/level_removed/save/Fernhollow/pebblequest/logfile.log"
mkfifo "$work/level_cut/save/Fernhollow/pebblequest/logfile.log"

# Each game quits by itself after its frames; the bound ends only one that hangs (a dozen games
# side by side on a slow, busy machine take minutes over their frames).
declare -A pids
began=$SECONDS
for name in "${!args[@]}"; do
  spawn_game env -C "$work/$name/run" XDG_DATA_HOME="$work/$name/save" timeout 300 "$work/$name/bin/pebblequest" \
     ${args[$name]} --frames "$frames" >"$work/$name/out.log" 2>&1
  pids[$name]=$pid
done

failed=0
fail() { echo "FAIL $1: $2"; echo "---- $1 output:"; grep -av "GameScene: row\|MapScene: mount" "$work/$1/out.log" | tail -25; failed=1; }
# expect NAME PATTERN...: every pattern (grep -E) is in the case's log.
expect() {
  local name="$1" pattern
  shift
  for pattern in "$@"; do grep -aqE -- "$pattern" "$work/$name/out.log" || fail "$name" "log lacks: $pattern"; done
}

declare -A status
for name in "${!args[@]}"; do
  pid="${pids[$name]}"
  await_game 330 "of its frames"
  status[$name]=$game_status
done

echo "the games ran for $((SECONDS - began)) s"

# What names each file, whatever the damage: the store's "no file" when it is removed; the
# damaged text, the picture that does not decode or the reader's complaint otherwise.
for mode in removed cut flipped; do
  name="shared_$mode"
  [[ ${status[$name]} -eq 0 ]] || fail "$name" "exit status ${status[$name]}"
  expect "$name" "Quitting after $frames frames" "GameScene: level level001 entered"
  for file in "${shared[@]}"; do expect "$name" "$(basename "$file")"; done
  name="level_$mode"
  [[ ${status[$name]} -eq 0 ]] || fail "$name" "exit status ${status[$name]}"
  expect "$name" "mapscene: entered" "level001.lvl"
  name="pack_$mode"
  [[ ${status[$name]} -eq 0 ]] || fail "$name" "exit status ${status[$name]}"
  expect "$name" "levelpacks.desc"
  name="shader_$mode"
  [[ ${status[$name]} -eq 1 ]] || fail "$name" "exit status ${status[$name]}, expected 1"
  expect "$name" "is damaged: \"default_fs.glsl\"" "tools/build-data.sh build data"
  # The start stops at the shader: nothing else is named as missing.
  if grep -a "no file" "$work/$name/out.log" | grep -aqv "default_fs.glsl"; then
    fail "$name" "a file other than the shader is named as missing"
  fi
done
expect shared_cut 'damaged \((unbalanced braces|a last line|a size other than its listed one)' 'level_meadow.jpg is damaged' '"music_menu.ogg" is damaged'
expect shared_flipped '"music_menu.ogg" is damaged \(a page whose checksum'
expect level_cut 'LoadLevel: "level001.lvl" (does not read as a level|is damaged)'
expect pack_removed 'data list "files.list" is damaged'
expect level_removed 'logfile.log was a link; moved aside as logfile.log.bad'
expect level_cut 'logfile.log was a fifo; moved aside as logfile.log.bad'
[[ "$(cat "$work/outside.txt")" == "the player's own text" ]] || fail level_removed "the file the log's link points to was written"
for name in level_removed level_cut; do
  log="$work/$name/save/Fernhollow/pebblequest/logfile.log"
  [[ -f "$log" && ! -L "$log" ]] && grep -aq "Quitting after $frames frames" "$log" || fail "$name" "no log file of its own"
done
expect level_flipped 'LoadLevel: "level001.lvl" (does not read as a level|is damaged)'
# Each file named once, not on every frame.
for name in "${!args[@]}"; do
  if [[ $(grep -ac "no file" "$work/$name/out.log") -ne $(grep -a "no file" "$work/$name/out.log" | sort -u | wc -l) ]]; then
    fail "$name" "a missing file is named more than once"
  fi
done

[[ $failed -eq 0 ]] || exit 1
echo "e2e damaged kinds ok (${#args[@]} starts)"
