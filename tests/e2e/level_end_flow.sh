#!/usr/bin/env bash
# The level end and the pop-ups around a level, on a copy of the data whose level 2 is a short
# timed test level (tests/e2e/level002_timed.lvl): waiting loses it and the failed level end
# shows; retry (the level given a longer time), then chains drawn from the logged cells win it and
# the stars appear one by one with the score; "next" goes to the map with level 3 current. In a
# level Escape opens the pause, whose sound and music switches silence the disk audio; resume,
# then pause -> map. On the map the settings turn the music off and go full screen (the window
# covers the screen, the map comes back with the settings open over it, "FullScreen=1" is saved),
# then back to a window (the settings open again, "FullScreen=0" saved); the quit question goes back on
# "no" and ends the game with status 0 on "yes" (one run after --popup survey, which shows the
# rate prompt).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" "$(printf 'FullScreen=0\nFirstLaunch=0')"
# The run gets its own data: the shipped set with the test level as level 2.
rm "$work/run/data"
cp -r "$root/data" "$work/run/data"
"$scramble" "$here/level002_timed.lvl" "$work/run/data/levels/level002.lvl"
printf '[Window]\nWidth=1024\nHeight=768\n' > "$work/run/Pebblequest.ini"
log="$save/logfile.log"

start_game() {
  rm -f "$log"
  mark=0
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" SDL_DISKAUDIODELAY=10 launch_game "$@"
}
plain() { "$scramble" "$save/$1" "$work/$1.plain" && cat "$work/$1.plain"; }
fail() { echo "FAIL: $*"; tail -40 "$log"; kill_game; exit 1; }
# mark: later waits look only at the log lines written after this point.
mark=0
set_mark() { mark="$(wc -l <"$log")"; }
since() { tail -n +"$((mark + 1))" "$log" 2>/dev/null || true; }
# wait_since PATTERN SECONDS: whether a line after the mark matches within SECONDS. One grep reads
# the log as tail follows it (as follow_log does), not a tail and a grep every 50 ms: processor
# time the game lacks on two busy cores.
wait_since() {
  local fd follower proc_start found=1
  exec {fd}< <(exec tail -n +"$((mark + 1))" -s 0.1 --pid=$$ -F -- "$log" 2>/dev/null)
  follower=$!
  started_at "$follower" || true
  timeout "$2" grep -q -m 1 -- "$1" <&"$fd" || found=0
  signal_own TERM "$follower" "$proc_start" 2>/dev/null || true
  exec {fd}<&-
  (( found ))
}
# wait_long PATTERN: until a line after the mark matches (slow steps: a timed level, a loading;
# three minutes at most).
wait_long() {
  wait_since "$1" 180 && { echo "${SECONDS} s: $1"; return 0; }
  fail "log never showed: $1"
}
# follow_since_count PATTERN COUNT: whether COUNT lines after the mark match within three minutes.
follow_since_count() {
  local fd follower proc_start n
  exec {fd}< <(exec tail -n +"$((mark + 1))" -s 0.1 --pid=$$ -F -- "$log" 2>/dev/null)
  follower=$!
  started_at "$follower" || true
  n="$(timeout 180 grep -c -m "$2" -- "$1" <&"$fd" 2>/dev/null)" || true
  signal_own TERM "$follower" "$proc_start" 2>/dev/null || true
  exec {fd}<&-
  (( ${n:-0} >= $2 ))
}
# The centre of the last logged place of a scene's button: "scene_x: button NAME at x0,y0,x1,y1".
# A pop-up logs its buttons on the frame after its opening has ended ("active"): waits for the line
# (two minutes at most, then prints nothing).
button() {
  local line=""
  follow_log "$1: button $2 at [-0-9]*,[-0-9]*,[-0-9]*,[-0-9]*" 1 120 || return 0
  line="$(grep -o "$1: button $2 at [-0-9]*,[-0-9]*,[-0-9]*,[-0-9]*" "$log" | tail -1)" || true
  sed 's/.* at //' <<<"$line" | awk -F, '{ printf "%d %d", ($1 + $3) / 2, ($2 + $4) / 2 }'
}
click() {  # click SCENE BUTTON
  local xy
  xy="$(button "$1" "$2")"
  [[ -n "$xy" ]] || fail "no $2 button of $1 logged"
  xdotool mousemove --window "$win" ${xy% *} ${xy#* } click 1
}
crop_sum() { convert "$1" -crop "$2" -format "%#" info:; }
# wait_bytes FILE SIZE: until FILE holds SIZE bytes (the game writes it; two minutes at most).
wait_bytes() {
  local deadline=$((SECONDS + 120))
  until (( $(stat -c %s "$1" 2>/dev/null || echo 0) >= $2 )); do
    (( SECONDS < deadline )) || fail "$(basename "$1") stopped being written at $(stat -c %s "$1") bytes, short of $2"
    sleep 0.1
  done
}

# A same-kind path of 3 to 5 neighbouring cells of the last logged board, as window points.
next_chain() {
  since | grep "GameScene: row " | tail -7 | python3 -c '
import sys
cells = {}
for line in sys.stdin:
    head, _, rest = line.partition("GameScene: row ")
    r, _, items = rest.partition(":")
    for item in items.split():
        c, _, spec = item.partition("=")
        kind, _, pos = spec.partition("@")
        x, _, y = pos.partition(",")
        cells[(int(r), int(c))] = (int(kind), int(x), int(y))
best = []
def walk(path):
    global best
    if len(path) > len(best): best = list(path)
    if len(path) == 5: return
    r, c = path[-1]
    for dr, dc in ((0, 1), (1, 0), (0, -1), (-1, 0)):
        n = (r + dr, c + dc)
        if n in cells and n not in path and cells[n][0] == cells[path[0]][0]:
            walk(path + [n])
for rc, (kind, x, y) in cells.items():
    if 0 <= kind <= 5: walk([rc])
print(" ".join("%d,%d" % cells[rc][1:] for rc in best) if len(best) >= 3 else "")
'
}
# ---- Level 2: out of time, the failed level end ----
# The game stops itself (--stop-at) once the retry's booster choice is on the screen at rest, and
# once each star of the won level end is on the screen at its full size, for their pictures.
start_game --level level002 --stop-at "SelectBoosterScene: at rest on screen" \
  --stop-at "LevelEndScene: star 1 on screen" --stop-at "LevelEndScene: star 2 on screen" \
  --stop-at "LevelEndScene: star 3 on screen"
wait_long "GameScene: board waiting, moves used 0"
wait_long "GameScene: level ended, lost"
wait_long "scene_levelend: entered"
wait_long "LevelEndScene: level level002 lost"
wait_long "Layout animation scene_levelend: active"
keep_shot level_end_failed
# The retry reads the level again: it gets 90 seconds, so a script starved of the processor on a
# busy machine still draws its chains within the level's time (12 seconds lost it above).
sed 's/FullTime = {12}/FullTime = {90}/' "$here/level002_timed.lvl" > "$work/level002_retry.lvl"
grep -q "FullTime = {90}" "$work/level002_retry.lvl" || fail "the retry's level file has no longer time"
"$scramble" "$work/level002_retry.lvl" "$work/run/data/levels/level002.lvl"
# The mark goes before the click: on a busy machine the next scene may be in the log before the
# script runs again.
set_mark
click scene_levelend retry

# ---- Retry (through the booster choice when there is one), then a win: the stars one by one ----
wait_long "gamescene: entered\|scene_selectbooster: entered"
if since | grep -q "scene_selectbooster: entered"; then
  wait_long "SelectBoosterScene: button play at"
  # No map lies behind a retry's booster choice: the level's background shows, not black.
  lit_corner() {
    corner="$(convert "$1" -crop 60x60+4+300 -format "%[fx:int(255*(mean.r+mean.g+mean.b))]" info:)"
    (( corner > 20 ))
  }
  wait_long "SelectBoosterScene: at rest on screen"
  stopped_shot "$work/retry_choice.ppm" lit_corner || fail "the retry's booster choice stands on black ($corner)"
  # The rectangle is logged as "x0,y0 x1,y1".
  xy="$(since | grep -o "SelectBoosterScene: button play at [-0-9]*,[-0-9]*[, ][-0-9]*,[-0-9]*" | tail -1 |
    sed 's/.* at //; s/ /,/' | awk -F, '{ printf "%d %d", ($1 + $3) / 2, ($2 + $4) / 2 }')"
  xdotool mousemove --window "$win" ${xy% *} ${xy#* } click 1
fi
wait_long "gamescene: entered"
wait_long "GameScene: board waiting, moves used 0"
# A chain is drawn on each board that waits after the moves the game counted so far, once the
# scene takes it (the HUD settled: the retried level's scene may still come in while its board
# waits); the next board is looked at once it waits. A chain the board refused leaves it waiting:
# drawn again (a board without a chain, or one that refuses every chain, runs out of time and is
# not won, below).
rounds=0
while ! since | grep -q "GameScene: level ended"; do
  rounds=$((rounds + 1))
  (( rounds <= 60 )) || fail "the level did not end after $((rounds - 1)) chains drawn"
  moves="$(since | grep -c "GameScene: move [0-9]* counted" || true)"
  wait_since "GameScene: HUD settled on screen, moves used $moves\$\|GameScene: level ended" 180 ||
    fail "the board never waited after $moves moves"
  since | grep -q "GameScene: level ended" && break
  # The board's seven rows follow its line.
  boards="$(since | grep -c "GameScene: board waiting")"
  follow_since_count "GameScene: row 6:" "$boards" || fail "the rows of board $boards never came"
  chain="$(next_chain)"
  [[ -n "$chain" ]] || { wait_long "GameScene: level ended"; break; }
  draw_points "${chain//,/ }"
  # An accepted chain is a move once it has resolved.
  if [[ "$released" == *accepted ]]; then
    wait_since "GameScene: move $((moves + 1)) counted\|GameScene: level ended" 180 ||
      fail "the accepted chain was never counted"
  fi
done
wait_long "GameScene: level ended, won"
wait_long "LevelEndScene: level level002 won"
score="$(since | grep -o "LevelEndScene: level level002 won, score [0-9]*, 3 stars" | sed 's/.*score \([0-9]*\),.*/\1/')" || true
[[ -n "$score" ]] || fail "not won with three stars: $(grep "LevelEndScene: level" "$log" | tail -1)"
# The game stops itself as each star is on the screen at its full size ("star N on screen", after
# the frame's swap): in the picture of star n the stars on screen are exactly the first n (a star
# is on screen when its place holds gold). The log says when each came, in game time since the
# scene was entered: 1200, 1700 and 2200 ms, never earlier, and late by no more than a few frames
# (slow ones on a loaded machine; a stop costs at most one frame's step).
# gold_stars PICTURE CROPS...: a line of 0/1 a crop of the PPM picture, 1 where gold
# (r > 0.75, g > 0.4, b < 0.4) covers more than 5% of it.
gold_stars() {
  python3 - "$@" <<'EOF2'
import re, sys
with open(sys.argv[1], "rb") as f:
    data = f.read()
# Binary PPM: "P6", width, height, the largest value, one white space, the pixels (a sample in
# two bytes, the high one first, when the largest value is above 255).
head = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
width, top = int(head.group(1)), int(head.group(3))
size = 2 if top > 255 else 1
pixels = data[head.end():]
flags = ""
for crop in sys.argv[2:]:
    w, h, x0, y0 = map(int, re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", crop).groups())
    gold = 0
    for y in range(y0, y0 + h):
        row = pixels[3 * size * (y * width + x0):3 * size * (y * width + x0 + w)]
        values = row if size == 1 else [row[k] << 8 | row[k + 1] for k in range(0, len(row), 2)]
        for k in range(0, 3 * w, 3):
            if values[k] > 0.75 * top and values[k + 1] > 0.4 * top and values[k + 2] < 0.4 * top:
                gold += 1
    flags += "1" if 100 * gold // (w * h) > 5 else "0"
print(flags)
EOF2
}
crops=()
star_crop() {  # star_crop N: the crop of star N from its "shown" line
  local x0 y0 x1 y1 ms
  read -r x0 y0 x1 y1 ms <<<"$(since | grep -o "star $1 shown at .*" | sed 's/.* at //; s/ after / /; s/ ms//; s/,/ /g')"
  [[ -n "$ms" ]] || fail "star $1 not logged"
  crops[$1]="$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}
this_star_gold() { [[ "$(gold_stars "$1" "${crops[$star]}")" == 1 ]]; }
all_stars() { [[ "$(gold_stars "$1" "${crops[1]}" "${crops[2]}" "${crops[3]}")" == 111 ]]; }
for star in 1 2 3; do
  wait_long "LevelEndScene: star $star on screen"
  star_crop "$star"
  if (( star < 3 )); then
    stopped_shot "$work/shot$((star - 1)).ppm" this_star_gold || fail "star $star not on screen at its line"
  else
    stopped_shot "$work/shot2.ppm" all_stars || fail "the three stars never showed together"
  fi
done
for star in 1 2 3; do
  read -r ms <<<"$(since | grep -o "star $star shown at .*" | sed 's/.* after //; s/ ms//')"
  due=$((700 + 500 * star))
  (( ms >= due && ms <= due + 400 )) || fail "star $star came after $ms ms, not $due"
done
flags=""
for shot in 0 1 2; do flags+="$(gold_stars "$work/shot$shot.ppm" "${crops[1]}" "${crops[2]}" "${crops[3]}") "; done
[[ "$flags" == "100 110 111 " ]] || fail "the stars on screen at stars 1, 2 and 3 were $flags, not 100 110 111"
echo "stars on screen at each star's line: $flags"

# ---- Next: level 3 becomes current, the map loads ----
click scene_levelend next
wait_long "LevelEndScene: next, current level level003"
wait_long "mapscene: entered"
echo "level end ok (score $score)"
stop_game

# ---- Pause: sound and music off silence the disk audio; resume; pause -> map ----
start_game --level level002
wait_long "GameScene: board waiting, moves used 0"
xdotool key --window "$win" Escape
wait_long "scene_pause: entered"
wait_long "Layout animation scene_pause: active"
click scene_pause sound
wait_long "Sound off"
click scene_pause music
wait_long "Music off"
# The disk audio is 44100 frames a second of two 4-byte samples. Past the buffer the mixer had
# filled before the switch (one second of sound is past it), three seconds of sound are silent.
from=$(( $(stat -c %s "$work/audio.raw") + 352800 ))
wait_bytes "$work/audio.raw" $((from + 1058400))
loud="$(dd if="$work/audio.raw" iflag=skip_bytes,count_bytes skip="$from" count=1058400 status=none | tr -d '\000' | wc -c)"
(( loud == 0 )) || fail "sound still playing after sound and music were switched off ($loud bytes)"
click scene_pause resume
wait_long "gamescene: resumed"
set_mark
xdotool key --window "$win" Escape
wait_long "scene_pause: entered"
wait_long "Layout animation scene_pause: active"
click scene_pause map
click scene_pause map  # a second press does nothing: the level ends once
wait_long "mapscene: entered"
(( $(since | grep -c "GameScene: level level002 left before its end") == 1 )) || fail "the level did not end exactly once"
stop_game
settings="$(plain settings.txt)"
grep -q "^Sound=0" <<<"$settings" && grep -q "^Music=0" <<<"$settings" || fail "sound and music not saved off"
echo "pause ok"

# ---- Settings on the map: music off, then full screen and back; the map comes back under them ----
printf 'FullScreen=0\nFirstLaunch=0\n' > "$work/seed.txt"
"$scramble" "$work/seed.txt" "$save/settings.txt"
# A new start, not a damaged save: what the seed leaves out must not come from the last good one.
rm -f "$save/settings.txt.prev"
start_game --popup settings
wait_long "Layout animation scene_settings: active"
click scene_settings music
wait_long "Music off"
set_mark
click scene_settings fullscreen
wait_long "SettingsScene: full screen on"
wait_long "loadingscene: entered"
wait_long "mapscene: entered"
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')"
# The game logs the window's size as the display reports it changed.
wait_long "Window: size ${sw}x${sh}"
geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
[[ "$geometry" == "${sw}x${sh}" ]] || fail "the window is $geometry, not the screen's ${sw}x${sh}"
# The settings come back over the map, where the player left them, and switch full screen off:
# a window again, and the settings still open.
wait_long "MapScene: opening again the pop-up it was left for"
wait_long "Layout animation scene_settings: active"
wait_long "scene_settings: button fullscreen at"
settings="$(plain settings.txt)"
grep -q "^FullScreen=1" <<<"$settings" || fail "FullScreen=1 not saved"
set_mark
click scene_settings fullscreen
wait_long "SettingsScene: full screen off"
wait_long "mapscene: entered"
wait_long "Window: size 1024x768"
wait_long "MapScene: opening again the pop-up it was left for"
wait_long "Layout animation scene_settings: active"
stop_game
settings="$(plain settings.txt)"
grep -q "^FullScreen=0" <<<"$settings" || fail "FullScreen=0 not saved"
grep -q "^Music=0" <<<"$settings" || fail "music not saved off"
echo "settings ok"

# ---- One run: --popup survey shows the rate prompt; then the quit question goes back to the map
# on "no" and, asked again, ends the game with status 0 on "yes" ----
# The game stops itself once the frame that draws the survey's buttons at rest is on the screen.
start_game --popup survey,quit,quit --stop-at "scene_rate: at rest on screen"
wait_long "RateGameScene: survey"
wait_long "Layout animation scene_rate: active"
xy="$(button scene_rate action)"
[[ -n "$xy" ]] || fail "no action button of scene_rate logged"
# The action button is drawn: green at its centre.
green_action() {
  read -r r g b <<<"$(convert "$1" -format "%[fx:int(255*p{${xy% *},${xy#* }}.r)] %[fx:int(255*p{${xy% *},${xy#* }}.g)] %[fx:int(255*p{${xy% *},${xy#* }}.b)]" info:)"
  (( g > r + 20 && g > b + 20 ))
}
wait_long "scene_rate: at rest on screen"
stopped_shot "$work/survey.ppm" green_action || fail "no green action button at $xy ($r $g $b)"
echo "survey ok"
set_mark
xdotool key --window "$win" Escape
wait_long "Layout animation scene_quitgame: active"
set_mark
click scene_quitgame no
wait_long "mapscene: resumed"
wait_long "Layout animation scene_quitgame: active"
set_mark
click scene_quitgame yes
# The game's own end, a minute at most.
wait_game 60 || fail "the game did not end within a minute of \"yes\""
(( game_status == 0 )) || fail "quitting ended with status $game_status"
grep -q "QuitGameScene: quitting" "$log" || fail "the quit question did not end the game"
echo "quit ok"
echo "e2e level end and pop-ups ok"
