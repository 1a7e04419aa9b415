#!/usr/bin/env bash
# One frame of the game, the same on every run: the game's wall clock advances 16 ms per frame.
#   xvfb-run -a -s "-screen 0 1600x1000x24" bench/frame/frame_probe.sh BUILD_DIR FRAME OUT [GAME_ARGS...]
# runs the game (the map by default, e.g. `--level level003` for a level) up to frame FRAME and
# writes OUT.ppm (that frame) and OUT.draws (each of its draws: texture, program, blend, clip,
# fragment shader invocations and samples passed; the total on the last line). Compare two builds
# with `compare -metric AE a.ppm b.ppm diff.png` (0: no pixel differs). The window is 80% of the
# screen. Run from the folder that holds data/; needs a C compiler. A game that dies leaves its log
# and core in /tmp/pq-bench-kept (PQ_BENCH_KEEP for another folder). PQ_PROBE_SETTINGS replaces the
# settings the run starts with (e.g. PQ_PROBE_SETTINGS=FullScreen=0 for a first run's comics).
# PROBE_LAST=M (M > FRAME >= 1) writes instead OUT.frames: the fragments shaded in each whole frame
# from FRAME to M ("frame 812: invocations 1180160"), e.g. to walk across the end of an animation.
set -euo pipefail
root="$(pwd)"
build="$(cd "$1" && pwd)"
frame="$2"
out="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
shift 3
exe="$build/game/pebblequest"
[[ -d "$root/data" && -x "$exe" ]] || { echo "run from the folder with data/ after building the game"; exit 1; }
source "$root/tests/e2e/common.sh"
source "$root/bench/common/game_death.sh"
allow_cores
settings=$'FullScreen=0\nFirstLaunch=0'
prepare_run "$build/tools/scramble/scramble" "$root" "${PQ_PROBE_SETTINGS:-$settings}"
cc -shared -fPIC -O1 -o "$work/probe.so" "$root/bench/frame/frame_probe.c" -ldl
rm -f "$out.ppm"
if [[ -n "${PROBE_LAST:-}" ]]; then
  (cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1 LD_PRELOAD="$work/probe.so" \
     PROBE_FRAME="$frame" PROBE_LAST="$PROBE_LAST" "$exe" --frames $((PROBE_LAST + 2)) "$@" >/dev/null 2>"$work/err.log") ||
    keep_game_remains frame_probe "$?"
  grep '^probe frame' "$work/err.log" | sed 's/^probe //' > "$out.frames" || true
  [[ -s "$out.frames" ]] || { echo "frame $frame was not reached"; tail -5 "$work/err.log"; exit 1; }
  sort -t' ' -k4 -n "$out.frames" | tail -1
  exit 0
fi
(cd "$work/run" && XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy PQ_NO_MESSAGEBOX=1 LD_PRELOAD="$work/probe.so" \
   PROBE_FRAME="$frame" PROBE_SHOT="$out.ppm" "$exe" --frames $((frame + 2)) "$@" >/dev/null 2>"$work/err.log") || keep_game_remains frame_probe "$?"
grep '^probe' "$work/err.log" | sed 's/^probe //' > "$out.draws" || true
[[ -s "$out.ppm" ]] || { echo "frame $frame was not reached"; tail -5 "$work/err.log"; exit 1; }
tail -1 "$out.draws"
