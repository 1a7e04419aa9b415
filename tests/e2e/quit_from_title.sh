#!/usr/bin/env bash
# A sanitizer-built game quit (SIGTERM) while the title screen is loading: it must exit 0 with
# no AddressSanitizer error and no leak that passes through our code, destroy every global once
# in reverse order of construction, and leave no GUI element. (System libraries loaded behind SDL
# keep a few objects until exit; their stacks never reach our code.)
set -euo pipefail
exe="$1"
root="$2"
build="$3"
scramble="$build/tools/scramble/scramble"
supp="$4"
source "$(dirname "$0")/common.sh"
prepare_run "$scramble" "$root" 'FullScreen=0'
cd "$work/run"
XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_TRACE_GLOBALS=1 \
  ASAN_OPTIONS=detect_leaks=1:exitcode=23 LSAN_OPTIONS="suppressions=$supp:exitcode=0" \
  spawn_game "$exe" >"$work/out.log" 2>&1
wait_for_window "$pid"
signal_game TERM
await_game 120 "of SIGTERM"
status=$game_status
if [[ $status -ne 0 ]] || grep -q "ERROR: AddressSanitizer\|runtime error:" "$work/out.log"; then
  echo "exit $status"; cat "$work/out.log"; exit 1
fi
# A leak report block whose stack passes through the game's own sources. (Our code is built with
# debug information, so its frames name their source files; a bare "pebblequest+0x..." frame with
# no function is code the sanitizer could not place, such as the GL driver's generated code
# mapped after the executable.)
ours="$(awk -v root="$root" '
  /^(Direct|Indirect) leak/ { block = $0; inblock = 1; mine = 0; next }
  inblock && NF == 0 { if (mine) print block; inblock = 0; next }
  inblock { block = block "\n" $0; if ($0 ~ (" in .*" root "/")) mine = 1 }' "$work/out.log")"
[[ -z "$ours" ]] || { echo "leaks in our code:"; printf '%b\n' "$ours"; exit 1; }
built="$(grep -o 'global built: .*' "$work/out.log" | sed 's/global built: //')"
destroyed="$(grep -o 'global destroyed: .*' "$work/out.log" | sed 's/global destroyed: //')"
[[ -n "$built" ]] || { echo "no globals trace"; cat "$work/out.log"; exit 1; }
expected="$(printf '%s\n' "$built" | tac)"
# Globals without a destruction (they live on until exit) are absent from the second list.
filtered="$(printf '%s\n' "$expected" | grep -Fx -f <(printf '%s\n' "$destroyed"))"
[[ "$filtered" == "$destroyed" ]] || { echo "destruction order differs"; echo "$destroyed"; exit 1; }
[[ "$(printf '%s\n' "$destroyed" | sort | uniq -d)" == "" ]] || { echo "a global destroyed twice"; exit 1; }
grep -q "GUI elements left: 0" "$work/out.log" || { echo "GUI elements left"; cat "$work/out.log"; exit 1; }
echo "quit from title under sanitizers ok"
