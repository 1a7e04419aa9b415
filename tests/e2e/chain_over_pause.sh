#!/usr/bin/env bash
# A chain being drawn ends when the pause opens over the level: on level 3 a chain of two is drawn
# and held, Escape opens the pause ("Board: chain of 2 cancelled"), the press is let go over the
# pause and Escape closes it; a press on a far cell of another colour then begins a chain of its
# own, one cell, which its release refuses: nothing is taken.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" "$(printf 'FullScreen=0\nFirstLaunch=0')"
log="$save/logfile.log"
fail() { echo "FAIL: $*"; tail -40 "$log"; kill_game; exit 1; }
# pair_and_far: from the last logged board, two neighbouring cells of one chip kind and a cell of
# another kind two rows or columns away from both, as "R C R C R C".
pair_and_far() {
  grep "GameScene: row [0-6]:" "$log" | tail -7 | awk '
    { r = $3 + 0; for (i = 4; i <= NF; ++i) { split($i, a, "[=@,]"); kind[r, a[1] + 0] = a[2] + 0 } }
    function far(r, c, R, C) { return (r - R > 1 || R - r > 1 || c - C > 1 || C - c > 1) }
    END {
      for (r = 0; r < 7; ++r) for (c = 0; c < 6; ++c) {
        k = kind[r, c]
        if (k < 0 || k >= 100 || kind[r, c + 1] != k) continue
        for (R = 0; R < 7; ++R) for (C = 0; C < 7; ++C) {
          K = kind[R, C]
          if (K >= 0 && K < 100 && K != k && far(r, c, R, C) && far(r, c + 1, R, C)) {
            print r, c, r, c + 1, R, C; exit
          }
        }
      }
    }'
}
point() { cell_point "$1" "$2"; }

SDL_AUDIODRIVER=dummy launch_game --level level003
wait_log "^GameScene: board waiting, moves used 0"
read -r r1 c1 r2 c2 r3 c3 < <(pair_and_far) || fail "no two neighbours of one kind and a far cell of another"
read -r x1 y1 < <(point "$r1" "$c1")
read -r x2 y2 < <(point "$r2" "$c2")
read -r x3 y3 < <(point "$r3" "$c3")
echo "  a chain through $r1,$c1 and $r2,$c2, then a press on $r3,$c3"

xdotool mousemove --window "$win" "$x1" "$y1" mousedown 1
wait_log "^Board: chain drawn to $r1,$c1, 1 cells"
xdotool mousemove --window "$win" "$x2" "$y2"
wait_log "^Board: chain drawn to $r2,$c2, 2 cells"
xdotool key --window "$win" Escape
wait_log "^scene_pause: entered"
xdotool mouseup 1
wait_log "^Layout animation scene_pause: active"
xdotool key --window "$win" Escape
wait_log "^scene_gamescene: resumed"
wait_log "^GameScene: resting HUD" 2

releases=$(grep -c "^Board: release" "$log" || true)
xdotool mousemove --window "$win" "$x3" "$y3" click 1
wait_log "^Board: release" $((releases + 1))
drawn="$(grep "^Board: chain drawn to" "$log" | tail -1)"
released="$(grep "^Board: release" "$log" | tail -1)"
[[ "$drawn" == "Board: chain drawn to $r3,$c3, 1 cells" ]] || fail "the press after the pause drew: $drawn"
[[ "$released" == "Board: release, chain of 1 refused" ]] || fail "its release: $released"
grep -q "^Board: chain of [0-9]* taken" "$log" && fail "a chain was taken: $(grep "^Board: chain of [0-9]* taken" "$log")"
grep -q "^Board: chain of 2 cancelled" "$log" || fail "the held chain was never cancelled"
stop_game
echo "chain over the pause ok"
