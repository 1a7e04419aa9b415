#!/usr/bin/env bash
# A still screen's cost on Mesa's software GL (llvmpipe): fragments shaded per frame (Mesa's
# GALLIUM_HUD pixel-shader invocations, dumped once a second) and the whole process's CPU over a
# few seconds, for the level map at rest, a level waiting for input, a comics page and pop-ups at
# rest over the map. Needs a
# display of 1600x1000 (the game's window is 80% of the screen: 1280x800), e.g.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/frame/still_screen.sh [BUILD_DIR] [SCREEN...]
# The ratio is to a 1280x800 window (PQ_WINDOW_PIXELS for another size). PQ_GAME_ARGS adds game
# options, e.g. PQ_GAME_ARGS=--no-layer-cache for the cost without the cached board layer.
# SCREEN: map, level (level003, no tutorial), tutorial (level004 waiting on its tutorial), comics,
# booster (the booster choice over the map, opened by a tap on level 2's mount), shop and lives
# (the diamond shop and the lives pop-up over the map, from --popup), continue (the continue
# offer over level 3), bare (a bare SDL2 + GL window of 1280x800, the yardstick; built as
# bare_gl_window); all but tutorial, continue and bare by default. Run from the folder that holds data/. Measure on a quiet machine:
# the rasterizer's threads share the cores with everything else. A game that dies (on its own, or
# on the way out when the script ends it) leaves its log and core in /tmp/pq-bench-kept
# (PQ_BENCH_KEEP for another folder), and its line says "died".
set -euo pipefail
root="$(pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
screens=("$@")
(( ${#screens[@]} )) || screens=(map level comics booster shop lives)
game="$build/game/pebblequest"
[[ -d "$root/data" && -x "$game" ]] || { echo "run from the folder with data/ after building the game"; exit 1; }
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
seconds=${PQ_STILL_SECONDS:-4}
tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The booster choice is opened as a player does: a tap on level 2's mount once the map is at rest.
tap_level2() {
  wait_log "MapScene: arrival state 7"
  wait_log "MapScene: mount level002 at"
  wait_for_window "$pid"
  set -- $(grep "MapScene: mount level002 at " "$log" | tail -1 | sed 's/.* at \([-0-9]*\),\([-0-9]*\)[ ,]\([-0-9]*\),\([-0-9]*\).*/\1 \2 \3 \4/')
  xdotool mousemove --window "$win" $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1
}

measure() {  # measure NAME SETTINGS WAIT_LINE ARGS... (with $before_wait run before the wait, if set)
  local name="$1" settings="$2" line="$3"
  shift 3
  exe="$game"  # prepare_run points $exe at its own link, gone with the last screen's work folder
  prepare_run "$build/tools/scramble/scramble" "$root" "$settings"
  # Leaving early (the wait line never came): keep what the game left.
  trap "kill -9 \"\${pid:-}\" 2>/dev/null; keep_game_remains $name; rm -rf \"\$work\"" EXIT
  log="$save/logfile.log"
  local hud="$work/hud"
  mkdir -p "$hud"
  if [[ "$name" == bare ]]; then
    # The yardstick: a bare SDL2 + GL window of the game's size, cleared and swapped 60 times a second.
    (cd "$work/run" && GALLIUM_HUD=ps-invocations,fps GALLIUM_HUD_DUMP_DIR="$hud" GALLIUM_HUD_PERIOD=1 \
       exec "$build/bench/memory/bare_gl_window" 1280 800 >"$log" 2>&1) &
  else
    (cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1 \
       GALLIUM_HUD=ps-invocations,fps GALLIUM_HUD_DUMP_DIR="$hud" GALLIUM_HUD_PERIOD=1 \
       exec "$exe" "$@" ${PQ_GAME_ARGS:-} >"$work/out.log" 2>&1) &
  fi
  pid=$!
  [[ -z "${before_wait:-}" ]] || "$before_wait"
  wait_log "$line"
  sleep 1.5
  local t0 s0 t1 s1
  t0=$(cpu_ticks "$pid"); s0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(cpu_ticks "$pid"); s1=$(date +%s.%N)
  local early=0 status=0
  game_died "$pid" && early=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || status=$?
  # The game quits on SIGTERM (status 0); anything else is a death.
  if (( early || status != 0 )); then
    keep_game_remains "$name" "$status"
    name="$name died"
  fi
  # The last whole seconds of the dump: fragments per frame and frames per second.
  local n=$(( seconds > 1 ? seconds - 1 : 1 ))
  local frags fps
  frags=$(tail -n "$n" "$hud/ps_invocations" | awk '{ s += $1 } END { if (NR) printf "%.0f", s / NR }')
  fps=$(tail -n "$n" "$hud/fps" | awk '{ s += $1 } END { if (NR) printf "%.1f", s / NR }')
  awk -v n="$name" -v f="${frags:-0}" -v fps="${fps:-0}" -v t="$((t1 - t0))" -v k="$tck" -v a="$s0" -v b="$s1" \
      -v px="${PQ_WINDOW_PIXELS:-1024000}" 'BEGIN {
    cores = t / k / (b - a); ms = fps > 0 ? cores * 1000 / fps : 0
    printf "%-10s %10d %8.2f %7.1f %7.2f %9.2f %8.1f\n", n, f, f / px, fps, cores, ms * 60 / 1000, ms }'
  rm -rf "$work"
  trap - EXIT
}

printf '%-10s %10s %8s %7s %7s %9s %8s\n' screen "frags/frm" "x window" fps cores "cores@60" "CPU ms"
for s in "${screens[@]}"; do
  case "$s" in
    bare) measure bare "" ready ;;
    map) measure map $'FullScreen=0\nFirstLaunch=0' "MapScene: arrival state 7" ;;
    level) measure level $'FullScreen=0\nFirstLaunch=0' "GameScene: row 6:" --level level003 ;;
    tutorial) measure tutorial $'FullScreen=0\nFirstLaunch=0' "GameScene: row 6:" --level level004 ;;
    comics) measure comics $'FullScreen=0' "comics: entered" ;;
    booster)
      before_wait=tap_level2 measure booster $'FullScreen=0\nFirstLaunch=0\n<LevelPackProgress>\n{\n   Name=fern_hollow\n   ProgressMain={ 2, 1 }\n}' \
        "SelectBoosterScene: at rest on screen" ;;
    shop) measure shop $'FullScreen=0\nFirstLaunch=0' "AddMoneyScene: at rest on screen" --popup shop ;;
    continue) measure continue $'FullScreen=0\nFirstLaunch=0' "scene_continue: at rest on screen" --level level003 --popup continue ;;
    lives) measure lives $'FullScreen=0\nFirstLaunch=0\nMoney={ 30, 20, 2 }' "scene_refilllives: at rest on screen" --popup refill ;;
    *) echo "unknown screen $s"; exit 2 ;;
  esac
done
