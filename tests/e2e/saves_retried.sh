#!/usr/bin/env bash
# Saves that fail are made again once they can land. save_faults.so is preloaded: while a flag
# file names a fault, the save folder is full (writes fail with ENOSPC) or read-only (no file can
# be created or renamed into it; chmod 555 where the run is not root).
# - A full disk from the start: level 1 is won, every save of the win fails, the player is told
#   (again when the level's result is not kept), space comes back on the map, and the quit puts
#   the win on disk: the level's progress, its score and the player's next level.
# - A read-only folder during a purchase of boosters: the folder is writable again before the
#   quit, and the purchase is kept.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
shim="$build/tests/e2e/libpq_save_faults.so"
[[ -f "$shim" ]] || { echo "no $shim: build the target pq_save_faults"; exit 1; }
fail() { echo "FAIL: $*"; tail -40 "$log" 2>/dev/null; kill_game; exit 1; }
plain() { "$scramble" "$save/$1" "$work/$1.plain" 2>/dev/null || : >"$work/$1.plain"; }
faulty_launch() {
  PQ_FAULT_FOLDER="$save" PQ_FAULT_FLAG="$work/fault" LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}" \
    SDL_AUDIODRIVER=dummy launch_game "$@"
}

# ---- A full disk during a win, space back before the quit ----
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
echo full >"$work/fault"
faulty_launch --level level001
play_level
wait_log "GameScene: level .* completed"
wait_log "Cannot write scores.txt"
wait_log "mapscene: entered"
# Told when the first save failed, and again when the level's result was not kept.
wait_log "MessageBox: Progress cannot be saved" 2
keep_shot saves_retried_notice
[[ ! -e "$save/scores.txt" ]] || fail "scores.txt written on a full disk"
rm "$work/fault"  # space comes back
stop_game
for name in settings.txt scores.txt players.txt; do
  grep -q "Saved $name again" "$log" || fail "no line says $name was saved again"
done
plain settings.txt
plain scores.txt
"$scramble" -w -d "$save/players.txt" "$work/players.plain" 2>/dev/null || : >"$work/players.plain"
grep -q "ProgressMain={ [2-9]" "$work/settings.txt.plain" || fail "level 1 is not won in settings.txt"
grep -q "level001.lvl,OfflinePlayerId,[1-9]" "$work/scores.txt.plain" || fail "no score of level 1: $(cat "$work/scores.txt.plain")"
grep -aq "CurrentLevel=level002" "$work/players.plain" || fail "the player is not on level 2"
echo "full disk during a win: the win is on disk after the quit"
first_work="$work"
trap 'rm -rf "$first_work"' EXIT

# ---- A read-only folder during a purchase ----
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
Money={ 30, 20, 5 }
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 1 }
}
<BoosterHost>
{
   Booster3={ 0, 0, 1, 0 }
}"
trap 'chmod u+w "$save" 2>/dev/null; rm -rf "$first_work" "$work"' EXIT  # a run stopped while read-only
log="$save/logfile.log"
rect() { grep "$1 at " "$log" | tail -1 | sed 's/.* at \([0-9-]*\),\([0-9-]*\) \([0-9-]*\),\([0-9-]*\)$/\1 \2 \3 \4/'; }
centre() { set -- $(rect "$1"); echo $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )); }
# A point on a button's face left of its caption, and whether a picture shows it green.
face() { set -- $(rect "$1"); echo $(( $1 + ($3 - $1) / 8 )) $(( ($2 + $4) / 2 )); }
face_green() {
  [[ "$(convert "$1" -format "%[fx:p{$fx,$fy}.g > p{$fx,$fy}.r && p{$fx,$fy}.g > p{$fx,$fy}.b ? 1 : 0]" info:)" == 1 ]]
}
# The game stops itself once the pop-up has come to rest with its buttons where it logged them.
faulty_launch --popup boosterinfo:3 --stop-at "BoosterInfoScene: at rest on screen"
wait_log "scene_boosterinfo: entered"
wait_log "BoosterInfoScene: button buy1 at"
# Root writes into a folder of mode 555: the shim stands in for the permission there.
if [[ "$(id -u)" == 0 ]]; then echo readonly >"$work/fault"; else chmod 555 "$save"; fi
read -r fx fy < <(face "BoosterInfoScene: button buy1")
stopped_shot "$work/shot.ppm" face_green || fail "no green button at $fx,$fy"  # the pop-up has come in
read -r bx by < <(centre "BoosterInfoScene: button buy1")
xdotool mousemove --window "$win" "$bx" "$by" click 1
wait_log "BoosterInfoScene: bought 3 of booster 3 for 40 diamonds"
wait_log "Cannot write settings.txt"
chmod 755 "$save"
rm -f "$work/fault"
stop_game
grep -q "Saved settings.txt again" "$log" || fail "no line says settings.txt was saved again"
plain settings.txt
grep -q "^Money={ 0, 10, " "$work/settings.txt.plain" || fail "Money is not 0 and 10: $(grep Money "$work/settings.txt.plain")"
grep -q "^   Booster3={ 3, 1, 1, 0 }$" "$work/settings.txt.plain" || fail "the three boosters bought are lost"
echo "read-only folder during a purchase: the purchase is kept"
echo "e2e saves retried ok"
