#!/usr/bin/env bash
# What opening a pop-up over the map costs the frame thread, frame by frame.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/frame/popup_open.sh [BUILD_DIR] [POPUP...]
# (from the folder holding data/). The game runs in a 1280x800 window with `--log-frame-times`
# from a save with level 1 won; once the map is at rest it opens the pop-up: `booster` (the
# booster choice, by a tap on level 2's mount), `shop` and `wheel` (`--popup shop`, `--popup
# wheel`, which open them once the map's counters have settled), `shoptap` (the shop by a tap on
# the diamonds button once the map is at rest); the first three by default. Each is
# opened RUNS times (PQ_POPUP_RUNS, default 5), a new game each time. Its opening runs from the tap
# (or the --popup line) to the pop-up's "at rest on screen"; per pop-up the script prints the
# median and the largest of each run's slowest opening frame (frame-thread processor time, input
# handled before it included), of the frame that enters it (its Enter and first draw), the frames
# from the tap to that one and the milliseconds from the tap to that frame's end (the frames' busy
# and swap times, each at least a 60th of a second), and the count of opening frames over 8 ms.
# The tap's press and release come together; PQ_POPUP_PRESS_MS=N holds the press N ms, as a
# player's finger does (the map starts on the booster choice's pictures at the press).
# PQ_BENCH_CPUS=6,7 pins the game to those cores (taskset); PQ_POPUP_KEEP=DIR keeps each run's log
# there.
set -euo pipefail
root="$(pwd)"
build="$(cd "${1:-build}" && pwd)"
shift || true
popups=("$@")
(( ${#popups[@]} )) || popups=(booster shop wheel)
game="$build/game/pebblequest"
[[ -d "$root/data" && -x "$game" ]] || { echo "run from the folder with data/ after building the game"; exit 1; }
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
runs=${PQ_POPUP_RUNS:-5}
pin=()
[[ -n "${PQ_BENCH_CPUS:-}" ]] && pin=(taskset -c "$PQ_BENCH_CPUS")

# A press at the middle of the rectangle the last LINE of the log names, held PQ_POPUP_PRESS_MS.
tap_logged() {
  set -- $(grep "$1" "$log" | tail -1 |
    sed 's/.* at \([-0-9]*\),\([-0-9]*\)[ ,]\([-0-9]*\),\([-0-9]*\).*/\1 \2 \3 \4/')
  xdotool mousemove --window "$win" $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) mousedown 1
  [[ "${PQ_POPUP_PRESS_MS:-0}" == 0 ]] || sleep "$(awk -v ms="$PQ_POPUP_PRESS_MS" 'BEGIN { print ms / 1000 }')"
  xdotool mouseup --window "$win" 1
}

# One run: opens POPUP once and prints "slowest entry frames over ms" for its opening.
open_once() {
  local popup="$1" trigger scene rest args=()
  case "$popup" in
    booster)
      trigger="MapScene: level level002 tapped" scene=scene_selectbooster
      rest="SelectBoosterScene: at rest on screen" ;;
    shop) trigger="--popup: opened shop" scene=scene_shop rest="AddMoneyScene: at rest on screen" args=(--popup shop) ;;
    shoptap) trigger="mapscene: touch up" scene=scene_shop rest="AddMoneyScene: at rest on screen" ;;
    wheel)
      trigger="--popup: opened wheel" scene=scene_wheel rest="scene_wheel: at rest on screen" args=(--popup wheel) ;;
    *) echo "unknown pop-up $popup" >&2; exit 2 ;;
  esac
  exe=""  # the build's own game: a link of it in the work folder would go with the folder
  prepare_run "$build/tools/scramble/scramble" "$root" "FullScreen=0
FirstLaunch=0
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 1 }
}"
  printf '[Window]\nWidth=1280\nHeight=800\n' > "$work/run/Pebblequest.ini"
  log="$save/logfile.log"
  (cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1 \
     exec "${pin[@]}" "$game" --log-frame-times "${args[@]}" >"$work/out.log" 2>&1) &
  pid=$!
  trap "kill -9 $pid 2>/dev/null; keep_game_remains popup_open; rm -rf \"\$work\"" EXIT
  if [[ "$popup" == booster ]]; then
    # A tap on level 2's mount once the map is at rest, as a player opens it.
    wait_log "MapScene: arrival state 7" >/dev/null
    wait_log "MapScene: mount level002 at" >/dev/null
    wait_for_window "$pid"
    tap_logged "MapScene: mount level002 at "
  elif [[ "$popup" == shoptap ]]; then
    # A tap on the diamonds button once the map is at rest.
    wait_log "MapScene: arrival state 7" >/dev/null
    wait_for_window "$pid"
    tap_logged "mapscene: resource button diamonds at "
  fi
  wait_log "$rest" >/dev/null
  # The frame that shows it at rest, logged after the line.
  local n
  n="$(grep -c "^Frame [0-9]*:" "$log")"
  follow_log "^Frame [0-9]*:" $((n + 2)) 30 || true
  kill -TERM "$pid"
  wait "$pid" || keep_game_remains popup_open "$?"
  trap - EXIT
  if [[ -n "${PQ_POPUP_KEEP:-}" ]]; then
    mkdir -p "$PQ_POPUP_KEEP"
    cp "$log" "$PQ_POPUP_KEEP/$popup-$(date +%H%M%S)-$pid.log"
  fi
  awk -v trigger="$trigger" -v entered="$scene: entered" -v rest="$rest" -f "$root/bench/frame/popup_frames.awk" "$log"
  rm -rf "$work"
}

# The median and the largest of a column of numbers.
median_max() {
  sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%6.1f %6.1f", m, v[NR] }'
}

echo "pop-up opening over the map, frame-thread cpu ms; $runs runs each, load $(cut -d' ' -f1 /proc/loadavg)"
printf '%-8s %15s %15s %15s %15s %7s\n' \
  "pop-up" "slowest med/max" "entry med/max" "frames med/max" "ms med/max" "over 8"
for popup in "${popups[@]}"; do
  results=()
  for ((r = 0; r < runs; ++r)); do results+=("$(open_once "$popup")"); done
  slowest="$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | median_max)"
  entry="$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median_max)"
  held="$(printf '%s\n' "${results[@]}" | awk '{ print $3 }' | median_max)"
  latency="$(printf '%s\n' "${results[@]}" | awk '{ print $5 }' | median_max)"
  over="$(printf '%s\n' "${results[@]}" | awk '{ s += $4 } END { print s }')"
  printf '%-8s   %s   %s   %s   %s %7d\n' "$popup" "$slowest" "$entry" "$held" "$latency" "$over"
done
