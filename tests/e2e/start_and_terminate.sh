#!/usr/bin/env bash
# Starts the game in a scratch folder with the built data, checks its window opens at the size
# rule's size, then ends it with SIGTERM: it must exit 0 after writing its save folder.
set -euo pipefail
exe="$1"
root="$2"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "no display; run under xvfb-run"
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/home"
if [[ -d "$root/data" ]]; then ln -s "$root/data" "$work/run/data"; else mkdir "$work/run/data"; fi
cd "$work/run"
XDG_DATA_HOME="$work/home" "$exe" >"$work/out.log" 2>&1 &
pid=$!
# Wait for a mapped window of the game's process.
win=""
for _ in $(seq 1 100); do
  win="$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
  [[ -n "$win" ]] && break
  sleep 0.1
done
if [[ -z "$win" ]]; then
  echo "no window appeared"; cat "$work/out.log"; kill -9 "$pid" 2>/dev/null || true; exit 1
fi
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
screen="$(xdpyinfo | awk '/dimensions:/ {print $2}')"
echo "screen $screen window $geometry"
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
cat "$work/out.log"
if [[ $status -ne 0 ]]; then echo "exit status $status"; exit 1; fi
save="$work/home/Fernhollow/pebblequest"
[[ -d "$save" ]] || { echo "save folder missing"; exit 1; }
[[ -f "$save/logfile.log" ]] || { echo "log file missing"; exit 1; }
# 1280x1024 screen -> 1024x768 client area.
if [[ "$screen" == "1280x1024" && "$geometry" != "1024x768" ]]; then echo "window size $geometry"; exit 1; fi
echo "e2e start/terminate ok"
