#!/usr/bin/env bash
# The still screens started over and over, each run ended with SIGTERM, counting the runs and
# keeping only the failing ones' logs and cores: a hunt for a rare death on the way out.
#   xvfb-run -a -s "-screen 0 1600x1000x24" nice -n 19 bench/frame/still_stress.sh [BUILD_DIR] [RUNS]
# Run from the folder that holds data/. Each run takes the next screen of PQ_STRESS_SCREENS
# (default "comics map level tutorial", as in still_screen.sh) and ends one of two ways, in turn:
#   window  as still_screen.sh ends its runs: Mesa's HUD counting and dumping once a second,
#           SIGTERM 1.5 s + PQ_STILL_SECONDS (4) after the screen came;
#   random  SIGTERM a random 0-6 s after the screen came, the HUD on in every other such run.
# PQ_STRESS_WAYS narrows the ways (e.g. "window"); PQ_STRESS_MINUTES=M starts no run after M
# minutes. Each run prints a line. A run fails when the game dies before the signal, does not
# reach its screen within 5 minutes, does not exit within 3 minutes of the signal, exits with
# anything but 0 or leaves a sanitizer report in its output; its logs, core and (with gdb) the
# core's stacks, or a stuck game's live ones, are kept in ${PQ_BENCH_KEEP:-/tmp/pq-bench-kept}.
# Ends with the counts per screen and way; exits 1 when a run failed.
set -euo pipefail
root="$(pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-40}"
game="$build/game/pebblequest"
[[ -d "$root/data" && -x "$game" ]] || { echo "run from the folder with data/ after building the game"; exit 1; }
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
read -r -a screens <<<"${PQ_STRESS_SCREENS:-comics map level tutorial}"
read -r -a ways <<<"${PQ_STRESS_WAYS:-window random}"
window_wait="$(awk -v s="${PQ_STILL_SECONDS:-4}" 'BEGIN { print 1.5 + s }')"
# A sanitized build reports through its output; leaks are not what is hunted here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
declare -A count failed
failures=0 randoms=0

# fail_run WHY: keeps this run's remains (with the core's stacks when gdb is there).
fail_run() {
  echo "run $run ($screen, $way): $1"
  echo "$1" > "$work/why.log"
  local core
  core="$(find "$work/run" -maxdepth 1 -name 'core*' | head -1)"
  if [[ -n "$core" ]] && command -v gdb >/dev/null; then
    gdb -batch -ex "thread apply all bt" "$exe" "$core" > "$work/stacks.log" 2>&1 || true
  fi
  keep_game_remains "$screen-$way-run$run" "${status:-}"
  failed[$screen $way]=$(( ${failed[$screen $way]:-0} + 1 ))
  failures=$(( failures + 1 ))
}

# live_stacks: before a stuck game is ended, its threads' stacks (with gdb) and the CPU time it
# used, twice, 5 s apart: a game that still uses CPU is slow rather than stuck.
live_stacks() {
  local n
  for n in 1 2; do
    echo "CPU ticks: $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)" >> "$work/stuck.log"
    (( n == 2 )) || sleep 5
  done
  command -v gdb >/dev/null && gdb -batch -p "$pid" -ex "thread apply all bt" >> "$work/stuck.log" 2>&1 || true
}

# one_run: starts the game on $screen, ends it the $way way; false when the run failed.
one_run() {
  local settings=$'FullScreen=0\nFirstLaunch=0' line="GameScene: row 6:" hud=0 delay
  local -a args=()
  case "$screen" in
    map) line="MapScene: arrival state 7" ;;
    level) args=(--level level003) ;;
    tutorial) args=(--level level004) ;;
    comics) settings='FullScreen=0'; line="comics: entered" ;;
    *) echo "unknown screen $screen"; exit 2 ;;
  esac
  if [[ "$way" == window ]]; then
    hud=1 delay="$window_wait"
  else
    randoms=$(( randoms + 1 ))
    (( randoms % 2 )) && hud=1
    delay="$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", r / 32767 * 6 }')"
  fi
  exe="$game"
  prepare_run "$build/tools/scramble/scramble" "$root" "$settings"
  log="$save/logfile.log"
  mkdir -p "$work/hud"
  local -a env=(XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1)
  (( hud )) && env+=(GALLIUM_HUD=ps-invocations,fps GALLIUM_HUD_DUMP_DIR="$work/hud" GALLIUM_HUD_PERIOD=1)
  (cd "$work/run" && exec env "${env[@]}" "$exe" "${args[@]}" >"$work/out.log" 2>&1) &
  pid=$!
  status=""
  # Generous limits: a sanitized build on a busy machine starts slowly.
  local limit=$(( SECONDS + 300 ))
  until grep -q -- "$line" "$log" 2>/dev/null || (( SECONDS > limit )); do
    if game_died "$pid"; then
      status=0; wait "$pid" || status=$?
      fail_run "died before its screen"; return 1
    fi
    sleep 0.05
  done
  if (( SECONDS > limit )); then
    live_stacks
    kill -ABRT "$pid" 2>/dev/null || true
    status=0; wait "$pid" || status=$?
    fail_run "its screen never came"; return 1
  fi
  sleep "$delay"
  if game_died "$pid"; then
    status=0; wait "$pid" || status=$?
    fail_run "died before the signal"; return 1
  fi
  kill -TERM "$pid"
  limit=$(( SECONDS + 180 ))
  while ! game_died "$pid" && (( SECONDS <= limit )); do sleep 0.05; done
  if ! game_died "$pid"; then
    live_stacks
    kill -ABRT "$pid" 2>/dev/null || true
    status=0; wait "$pid" || status=$?
    fail_run "still running 3 minutes after SIGTERM"; return 1
  fi
  status=0
  wait "$pid" || status=$?
  if (( status != 0 )); then fail_run "$(exit_status_text "$status") after SIGTERM ${delay} s after its screen (HUD $hud)"; return 1; fi
  if grep -q "ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer" "$work/out.log"; then
    fail_run "a sanitizer report"; return 1
  fi
  return 0
}

stop_at=$(( SECONDS + ${PQ_STRESS_MINUTES:-0} * 60 ))
done_runs=0
for (( run = 1; run <= runs; ++run )); do
  if [[ -n "${PQ_STRESS_MINUTES:-}" ]] && (( SECONDS >= stop_at )); then break; fi
  screen="${screens[$(( (run - 1) % ${#screens[@]} ))]}"
  way="${ways[$(( (run - 1) / ${#screens[@]} % ${#ways[@]} ))]}"
  count[$screen $way]=$(( ${count[$screen $way]:-0} + 1 ))
  started=$SECONDS
  if one_run; then echo "run $run ($screen, $way): exit 0 ($(( SECONDS - started )) s)"; fi
  done_runs=$run
  rm -rf "$work"
  trap - EXIT
done

printf '%-10s %-7s %5s %7s\n' screen way runs failed
for key in "${!count[@]}"; do
  printf '%-10s %-7s %5d %7d\n' ${key% *} ${key#* } "${count[$key]}" "${failed[$key]:-0}"
done | sort
echo "$done_runs runs, $failures failed"
(( failures == 0 ))
