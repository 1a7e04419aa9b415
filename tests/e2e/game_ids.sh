#!/usr/bin/env bash
# game_ids.sh BUILD: a run knows its game by more than its process id. In a process id namespace of
# its own (unshare), where the next id can be chosen (ns_last_pid), an ended child's id is given to
# another process at once, as a busy machine does by chance: a bare `wait` then loses the child's
# status ("not a child of this shell", 127, or the later command's); a game started with
# spawn_game keeps its id until its status is taken, keeps that status after, and no signal for it
# reaches the process that has its id later. Skipped (77) where user namespaces are not allowed.
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
  unshare -Urpf --mount-proc true 2>/dev/null || { echo "no user and process id namespaces here: skipped"; exit 77; }
  exec unshare -Urpf --mount-proc bash "$0" --inside "$@"
fi
build="$2"
source "$(dirname "$0")/common.sh"
failed=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failed=1; fi; }

# state PID: the state letter of process PID ("" when there is none).
state() { local stat=""; { read -r stat <"/proc/$1/stat"; } 2>/dev/null || true; stat="${stat##*) }"; echo "${stat%% *}"; }
# decoy_at ID: starts a long sleep that asks for ID as its id; sets $decoy to the id it got, once
# it is the sleep (a signal meets a sleep, not the shell that starts it).
decoy_at() {
  echo $(( $1 - 1 )) >/proc/sys/kernel/ns_last_pid
  sleep 600 &
  decoy=$!
  local comm="" _
  for _ in $(seq 1 1000); do
    { read -r comm <"/proc/$decoy/comm"; } 2>/dev/null || true
    [[ "$comm" == sleep ]] && break
    sleep 0.01
  done
}
# decoy_untouched: whether the decoy was still running, untouched: it ends only by the SIGUSR1 sent now.
decoy_untouched() { local status=0; kill -USR1 "$decoy"; { wait "$decoy"; } 2>/dev/null || status=$?; (( status == 128 + 10 )); }
# until_gone ID: until process ID has ended and been reaped (ten seconds at most).
until_gone() { local _; for _ in $(seq 1 1000); do [[ -e "/proc/$1" ]] || return 0; sleep 0.01; done; return 1; }

# The fault: a bare id, reaped by the shell, taken by the next command it runs.
sh -c 'exit 3' &
bare=$!
until_gone "$bare"
echo $(( bare - 1 )) >/proc/sys/kernel/ns_last_pid
reused="$(sh -c 'echo $$')"
check "the namespace gives an ended child's id again" '(( reused == bare ))'
status=0
wait "$bare" 2>/dev/null || status=$?
check "a bare wait loses the status (127, or another's; not 3)" '(( status != 3 ))'

# A kept game: its id stays its own while it is held, ended or not.
spawn_game sh -c 'exit 3'
game=$pid
for _ in $(seq 1 1000); do [[ "$(state "$game")" == Z ]] && break; sleep 0.01; done
check "the ended game is held (a zombie)" '[[ "$(state "$game")" == Z ]]'
decoy_at "$game"
check "a process started now gets another id" '(( decoy != game ))'
check "the held game can be signalled" 'signal_game CONT'
kill -KILL "$decoy"; wait "$decoy" 2>/dev/null || true
wait_game 10 && status=$game_status || status=none
check "its status is 3" '[[ "$status" == 3 ]]'
until_gone "$game"
decoy_at "$game"
check "once let go, its id goes to another process" '(( decoy == game ))'
check "no signal goes to that process" '! signal_game TERM 2>/dev/null'
kill_game
wait_game 0 && status=$game_status || status=none
check "the status is kept" '[[ "$status" == 3 ]]'
check "nor a kill: the process runs on" 'decoy_untouched'

# A game killed: the status is the shell's 128 + 9; the run's own helpers by id and start time.
spawn_game sleep 600
kill_game
check "a killed game's status is 137" 'wait_game 10 && [[ "$game_status" == 137 ]]'
sleep 600 &
helper=$!
started_at "$helper"
helper_start=$proc_start
kill -KILL "$helper"; wait "$helper" 2>/dev/null || true
# Start times count clock ticks: the decoy is started again until it starts in a later tick than
# the helper (on a busy machine an id comes round again only after many ticks).
for _ in $(seq 1 1000); do
  decoy_at "$helper"
  started_at "$decoy"
  [[ "$proc_start" == "$helper_start" ]] || break
  kill -KILL "$decoy"; { wait "$decoy"; } 2>/dev/null || true
done
check "the helper's id went to another process" '(( decoy == helper ))'
check "signal_own does not reach it" '! signal_own TERM "$helper" "$helper_start" && decoy_untouched'

# A game that does not end within its wait: the run fails and the game is killed, also where its
# threads' stacks cannot be had (a gdb that shows nothing).
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$fake/gdb"
chmod +x "$fake/gdb"
spawn_game sleep 600
set +e
(set -e; PATH="$fake:$PATH" log=/dev/null; await_game 1 "of the test") >/dev/null 2>&1
waited=$?
set -e
check "the wait fails the run" '(( waited == 1 ))'
check "the game left running is killed" 'wait_game 10 && [[ "$game_status" == 137 ]]'
(( failed == 0 )) || exit 1
echo "game ids ok"
