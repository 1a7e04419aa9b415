#!/usr/bin/env bash
# own_display.sh SCRIPT ARGS...: runs an end-to-end script on an X server of its own (Xvfb on the
# first free display number, screen $PQ_E2E_SCREEN, 1280x1024x24 by default) with a home, save
# and temporary folder of its own, so that runs can go side by side and never touch the player's
# files. The server, the folders and every process the script started go when the script ends, or
# when this script is stopped (CTest's timeout kills it and the processes it finds under it with
# SIGKILL; a process whose parent ended is no longer under it): run_guard.sh, outside the run's
# process tree, sees this script's end and cleans up what it could not.
# With $PQ_E2E_RUNS (the build's e2e-runs/) the run's closing line also goes to
# $PQ_E2E_RUNS/$PQ_E2E_NAME.txt (the CTest name; else the script's), which tools/e2e-times reads.
set -euo pipefail
source "$(dirname "$0")/common.sh"
screen="${PQ_E2E_SCREEN:-1280x1024x24}"
# Scratch space under $PQ_E2E_TMP when given (the build folder: there the scripts' copies of the
# data and the game can be hard links), else under the system's.
base="${PQ_E2E_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$base"
scratch="$(mktemp -d -p "$base")"
xvfb="" xvfb_start=""
child=""
started=$SECONDS
record=""
if [[ -n "${PQ_E2E_RUNS:-}" ]]; then
  mkdir -p "$PQ_E2E_RUNS"
  record="$PQ_E2E_RUNS/${PQ_E2E_NAME:-$(basename "${1:-run}" .sh)}.txt"
  rm -f "$record"
fi
# The guard holds the pipe's other end; none of this script's children keeps this end open
# ({guard}>&- on each long-lived one), so the pipe ends exactly when this script does.
exec {guard}> >(exec setsid -f bash "$(dirname "$0")/run_guard.sh" >/dev/null 2>&1)
tell_guard() { echo "$*" >&"$guard" 2>/dev/null || true; }
tell_guard scratch "$scratch"
tell_guard record "$record"
load_start="$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo '?')"
cleanup() {
  local status=$?
  # What the script left (a game it stopped or did not wait for, a tool) goes with it.
  [[ -z "$child" ]] || kill -KILL -- "-$child" 2>/dev/null || true
  # The X server's own processor time, read while it still runs (clock ticks of /proc's stat).
  local xserver="?" ticks
  if [[ -n "$xvfb" ]]; then
    ticks="$(getconf CLK_TCK 2>/dev/null || echo 100)"
    started_at "$xvfb" && [[ "$proc_start" == "$xvfb_start" ]] &&
      xserver="$(awk -v t="$ticks" '{ sub(/.*\) /, ""); printf "%.1f", ($12 + $13) / t }' "/proc/$xvfb/stat" 2>/dev/null || echo '?')"
    signal_own TERM "$xvfb" "$xvfb_start" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true
  fi
  # The run's cost, steadier than its length on a busy machine: the processor time of the script,
  # the games and the X server (the second line of `times`: every process waited for; taken in
  # this shell, a subshell would count none); then the games' own (libpq_own_cores.so notes each
  # game's as it exits; one killed outright is counted in the starts only), the X server's and the
  # machine's load (the one-minute average as the run started and ended). tools/e2e-times lists
  # these lines of a CTest run.
  local user sys game
  times >"$scratch/times"
  { read -r _; read -r user sys; } <"$scratch/times"
  game="$(awk '$1 == "start" { s++ } $1 == "end" { e++; u += $3; y += $4 }
    END { printf "game user %.1f system %.1f in %d of %d starts", u, y, e, s }' "$scratch/game_times" 2>/dev/null ||
    echo "game user 0.0 system 0.0 in 0 of 0 starts")"
  local line result=passed
  (( status == 0 )) || result="failed (status $status)"
  line="e2e run: $((SECONDS - started)) s, processor user $user system $sys, $game, X server $xserver s, load $load_start to $(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo '?')"
  echo "$line"
  [[ -z "$record" ]] || echo "$line, $result" >"$record"
  rm -rf "$scratch"
  tell_guard done
}
trap cleanup EXIT
trap 'exit 143' TERM INT  # until the script runs
# -displayfd: the server picks a free number itself and writes it back once it accepts clients,
# so two runs starting together never reach for the same display. -noreset: no reset when the
# last client leaves (a game started right after another would meet it).
# A server that has given no number after 30 s (seen once as many runs of several builds started
# together: it met a display another server was taking and stayed without one) is stopped and
# another started, three times at most.
for attempt in 1 2 3; do
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" {guard}>&- &
  xvfb=$!
  # Known by its id and start time: the id of a server that ended comes round again.
  started_at "$xvfb" || true
  xvfb_start=$proc_start
  tell_guard xvfb "$xvfb $xvfb_start"
  for _ in $(seq 1 300); do
    [[ -s "$scratch/display" ]] && break
    started_at "$xvfb" && [[ "$proc_start" == "$xvfb_start" ]] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
    sleep 0.1
  done
  [[ -s "$scratch/display" ]] && break
  echo "Xvfb gave no display (start $attempt)"; cat "$scratch/xvfb.log"
  signal_own TERM "$xvfb" "$xvfb_start" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
[[ -s "$scratch/display" ]] || exit 1
mkdir -p "$scratch/home"
export DISPLAY=":$(head -1 "$scratch/display")"
# The drivers' shader cache may be shared between runs ($PQ_E2E_CACHE): it only makes starts faster.
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CACHE_HOME="${PQ_E2E_CACHE:-$scratch/home/cache}"
export XDG_CONFIG_HOME="$scratch/home/config" PQ_NO_MESSAGEBOX=1 TMPDIR="$scratch/tmp"
export PQ_E2E_GAME_TIMES="$scratch/game_times"
# The games draw 30 frames a second, not 60: the software renderer is most of a run's processor
# time, and every check waits for the game's own lines, never for a count of frames.
# PQ_E2E_FPS overrides it (0: as fast as the display allows).
fps="${PQ_E2E_FPS:-30}"
[[ "$fps" == 0 ]] || export PQ_MAX_FPS="$fps"
mkdir -p "$TMPDIR"
unset XAUTHORITY
# The scripts call python3 often: when the one on the path is a version manager's shim (a second
# of start-up a call), they get the interpreter it stands for, found once.
if py="$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null)" && [[ -x "$py" ]]; then
  mkdir -p "$scratch/bin"
  ln -s "$py" "$scratch/bin/python3"
  export PATH="$scratch/bin:$PATH"
fi
# A run held to some cores (taskset) keeps every thread of its games there ($PQ_E2E_PRELOAD, the
# build's libpq_own_cores.so): the GL driver otherwise visits every core of the machine at each
# start and waits on the busy ones.
if [[ -n "${PQ_E2E_PRELOAD:-}" && -f "$PQ_E2E_PRELOAD" ]]; then
  export LD_PRELOAD="$PQ_E2E_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}"
fi
# The script runs in the background so that a stop reaches it at once, in a process group of its
# own (setsid: not a group leader, so no fork) that everything it starts shares, whether it waits
# for it or not.
setsid bash "$@" {guard}>&- &
child=$!
started_at "$child" || true
child_start=$proc_start
tell_guard group "$child"
# A stop (SIGTERM, SIGINT) goes to the whole group: a script waiting on a command would act on it
# only once that command ended.
trap 'kill -TERM -- "-$child" 2>/dev/null || true' TERM INT
status=0
wait "$child" || status=$?
# A wait cut short by the trap: the script, known by its id and start time, is waited for again.
if started_at "$child" && [[ "$proc_start" == "$child_start" ]]; then wait "$child" || status=$?; fi
exit "$status"
