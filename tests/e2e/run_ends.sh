#!/usr/bin/env bash
# run_ends.sh GAME ROOT BUILD: a run's game, X server and scratch folder go with the run, however
# it ends: its script failing with the game stopped, a stop (SIGTERM), or own_display.sh killed
# outright (SIGKILL, as CTest stops a run at its timeout; its children are then no longer its own).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
mkdir -p "${PQ_E2E_TMP:-${TMPDIR:-/tmp}}"
tmp="$(mktemp -d -p "${PQ_E2E_TMP:-${TMPDIR:-/tmp}}")"
trap 'rm -rf "$tmp"' EXIT
export PQ_E2E_TMP="$tmp/runs" PQ_E2E_RUNS="$tmp/records" PQ_E2E_SCREEN=640x512x24
failed=0

# gone PID:START...: whether every process given by its id and start time has ended within a
# minute (not counting zombies); an id that came round again names another process.
gone() {
  local p st stat proc_start
  for _ in $(seq 1 600); do
    st=""
    for p in "$@"; do
      started_at "${p%:*}" && [[ "$proc_start" == "${p#*:}" ]] || continue
      { read -r stat <"/proc/${p%:*}/stat"; } 2>/dev/null || continue
      stat="${stat##*) }"
      [[ "${stat%% *}" == Z ]] || st+=" ${p%:*}"
    done
    [[ -z "$st" ]] && return 0
    sleep 0.1
  done
  return 1
}

# end_case NAME HOW RECORD_WORD: starts held_run.sh through own_display.sh, ends it as HOW says
# (fail: the script exits 1 itself; term: SIGTERM to own_display.sh; kill: SIGKILL to it alone)
# and checks that the game, the script, the X server and the scratch folder are gone, and that the
# run's record ends as RECORD_WORD says.
end_case() {
  local name="$1" how="$2" word="$3" info="$tmp/$1.info" display display_start game script scratch xvfb p
  local -a known=()
  PQ_E2E_NAME="$name" PQ_HELD_END="$how" bash "$here/own_display.sh" "$here/held_run.sh" \
    "$exe" "$root" "$build" "$info" >"$tmp/$name.out" 2>&1 &
  display=$!
  started_at "$display" || true
  display_start=$proc_start
  running() { started_at "$display" && [[ "$proc_start" == "$display_start" ]]; }
  for _ in $(seq 1 1800); do [[ -s "$info" ]] || ! running && break; sleep 0.1; done
  [[ -s "$info" ]] || { echo "$name: the run did not reach the map"; cat "$tmp/$name.out"; failed=1; return; }
  read -r game script scratch <"$info"
  xvfb="$(ps -o pid=,comm= --ppid "$display" | awk '$2 == "Xvfb" { print $1 }')"
  # Each by its id and start time, taken while it runs (the run waits for the go below).
  for p in "$game" "$script" ${xvfb:-}; do started_at "$p" && known+=("$p:$proc_start"); done
  touch "$info.go"  # the failing run may end now
  case "$how" in
    term) signal_own TERM "$display" "$display_start" ;;
    kill) signal_own KILL "$display" "$display_start" ;;
  esac
  wait "$display" 2>/dev/null || true
  if gone "${known[@]}"; then
    echo "$name: game $game, script $script, X server ${xvfb:-?} gone"
  else
    echo "$name: left behind:"; ps -o pid,stat,comm -p "$game,$script${xvfb:+,$xvfb}" || true; failed=1
  fi
  for _ in $(seq 1 100); do [[ -e "$scratch" ]] || break; sleep 0.1; done
  [[ ! -e "$scratch" ]] || { echo "$name: the scratch folder $scratch stayed"; failed=1; }
  for _ in $(seq 1 100); do [[ -s "$PQ_E2E_RUNS/$name.txt" ]] && break; sleep 0.1; done
  grep -q "$word" "$PQ_E2E_RUNS/$name.txt" 2>/dev/null ||
    { echo "$name: its record does not say '$word':"; cat "$PQ_E2E_RUNS/$name.txt" 2>/dev/null || true; failed=1; }
}

exe="$1" root="$2" build="$3"
end_case script_fails fail "failed (status 1)"
end_case stopped term "failed (status 143)"
end_case killed kill "stopped from outside"
(( failed == 0 )) || exit 1
echo "e2e run ends ok"
