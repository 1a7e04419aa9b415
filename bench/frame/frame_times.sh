#!/usr/bin/env bash
# Frame times of a played level and what follows it, phase by phase.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/frame/frame_times.sh [BUILD_DIR]
# (from the folder holding data/). The game runs in a 1280x800 window with `--log-frame-times`
# from a save with level 1 won: `--level level002`, played to its end with chains drawn from the
# logged cells, the level end's "next", the loading screen, the map's reveal and walk, and the
# booster choice the map opens by itself, until it is at rest. Per phase it prints the frames,
# the frames over 8 ms of frame-thread processor time and the slowest frames' processor time,
# busy time (the update and the draws by the wall clock) and swap time. PQ_BENCH_CPUS=6,7 pins
# the game to those cores (taskset); PQ_FRAME_LOG=FILE keeps the game's log; PQ_GAME_ARGS adds
# options to the game's (e.g. --no-layer-cache). A level the chains
# lose ends at the level end's retry: the run says so and is measured up to there.
set -euo pipefail
root="$(pwd)"
build="$(cd "${1:-build}" && pwd)"
exe="$build/game/pebblequest"
[[ -d "$root/data" && -x "$exe" ]] || { echo "run from the folder with data/ after building the game"; exit 1; }
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
scramble="$build/tools/scramble/scramble"
prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 1 }
}"
printf '[Window]\nWidth=1280\nHeight=800\n' > "$work/run/Pebblequest.ini"
log="$save/logfile.log"
pin=()
[[ -n "${PQ_BENCH_CPUS:-}" ]] && pin=(taskset -c "$PQ_BENCH_CPUS")
cd "$work/run"
XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1 "${pin[@]}" "$exe" --level level002 --log-frame-times ${PQ_GAME_ARGS:-} \
  >"$work/out.log" 2>&1 &
pid=$!
cd - >/dev/null
wait_for_window "$pid"
play_level
outcome="$(grep -o "GameScene: level ended, [a-z]*" "$log" | sed 's/.*, //')"
follow_log "scene_levelend: button next at" 1 180 || { echo "no level end"; tail -20 "$log"; kill -9 "$pid"; exit 1; }
if [[ "$outcome" == won ]]; then
  # "next" once the stars have come (the third, or the scene at rest; ten seconds at most).
  follow_log "LevelEndScene: star 3 on screen\|scene_levelend: at rest on screen" 1 10 || true
  xy="$(grep -o "scene_levelend: button next at [-0-9]*,[-0-9]*,[-0-9]*,[-0-9]*" "$log" | tail -1 | sed 's/.* at //' |
    awk -F, '{ printf "%d %d", ($1 + $3) / 2, ($2 + $4) / 2 }')"
  xdotool mousemove --window "$win" ${xy% *} ${xy#* } click 1
  follow_log "SelectBoosterScene: at rest on screen" 1 300 || { echo "no booster choice"; tail -20 "$log"; kill -9 "$pid"; exit 1; }
  # A second at rest.
  n="$(grep -c "^Frame [0-9]*:" "$log")"
  follow_log "^Frame [0-9]*:" $((n + 60)) 60 || true
else
  echo "the level was lost: measured up to its level end"
fi
kill -TERM "$pid"
wait "$pid" || keep_game_remains frame_times "$?"
[[ -n "${PQ_FRAME_LOG:-}" ]] && cp "$log" "$PQ_FRAME_LOG"
echo "level002 $outcome; frame-thread cpu and busy time (update and draws), swap time; ms"
awk -v limit=8 -f "$root/bench/frame/frame_table.awk" "$log"
