#!/usr/bin/env bash
# Playing a level in the in-game scene. A fresh save folder goes comics -> loading -> level 1;
# chains drawn from the cells the scene logs play it to its end (the HUD is on screen, the moves
# text and the score bar change after a chain); loading -> map. The saves then show level 1
# completed, level 2 open, the first launch over, the score and the player's level. With
# "--level level002" Escape leaves the level (through the pause when there is one) and that
# records no progress and no score but rewrites "settings.txt" and "statistics.txt".
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root"
log="$save/logfile.log"
# Where the run stands. A run still going well before the test's timeout gives up with that, the
# game's threads' stacks and the end of its log, rather than be stopped with nothing to show.
# The game's processor time (clock ticks) tells a game that still draws (the script waits on
# something that will not come) from one that is stuck: a single look at the stacks does not.
stage="starting"
game_ticks() { { game_held && awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null; } || echo 0; }
note() { stage="$*"; stage_at=$SECONDS; stage_ticks="$(game_ticks)"; echo "[$SECONDS s] $*"; }
give_up() {
  echo "[$SECONDS s] still running after: $stage"
  if [[ -n "${pid:-}" ]] && game_held && ! game_ended; then
    echo "the game used $(( ($(game_ticks) - ${stage_ticks:-0}) / $(getconf CLK_TCK) )) s of processor time" \
      "in the $(( SECONDS - ${stage_at:-0} )) s since"
    command -v gdb >/dev/null && timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt" 2>/dev/null | grep "^#\|^Thread" || true
    kill_game
  fi
  tail -40 "$log" 2>/dev/null || true
  exit 1
}
trap give_up USR1
# The watchdog and this script know each other by id and start time (signal_own).
started_at $$
script_start=$proc_start
(
  exec >/dev/null 2>&1
  sleep "${PQ_PLAY_DEADLINE:-440}" &
  sleeper=$!
  started_at "$sleeper"
  trap 'signal_own TERM "$sleeper" "$proc_start"; exit 0' TERM
  wait "$sleeper" && signal_own USR1 $$ "$script_start"
) &
watchdog=$!
started_at "$watchdog"
watchdog_start=$proc_start
trap 'signal_own TERM "$watchdog" "$watchdog_start" 2>/dev/null || true; rm -rf "$work"' EXIT

start_game() {
  : >"$log" 2>/dev/null || true
  launch_game "$@"
}
plain() { "$scramble" "$save/$1" "$work/$1.plain" && cat "$work/$1.plain"; }
# wait_long PATTERN: wait_log for the slow steps (the level's end bonus, a loading).
wait_long() {
  follow_log "$1" 1 180 && return 0
  echo "log never showed: $1"; cat "$log"; kill_game; exit 1
}
# A crop's checksum: changes when anything in it is drawn differently.
crop_sum() { convert "$1" -crop "$2" -format "%#" info:; }
# wait_long_n PATTERN COUNT: as wait_long, until COUNT lines match.
wait_long_n() {
  follow_log "$1" "$2" 180 && return 0
  echo "log never showed: $1 ($2)"; cat "$log"; kill_game; exit 1
}
# shot_at_stop LINE PICTURE CHECK: the game stops itself right after LINE (--stop-at); PICTURE is
# taken as stopped_shot takes it. Fails as CHECK did.
shot_at_stop() {
  wait_long "$1"
  stopped_shot "$2" "$3"
}
# The pause button is drawn: strongly green at its centre.
pause_drawn() {
  read -r r g b <<<"$(convert "$1" -format "%[fx:int(255*p{$px,$py}.r)] %[fx:int(255*p{$px,$py}.g)] %[fx:int(255*p{$px,$py}.b)]" info:)"
  (( g > r + 30 && g > b + 30 ))
}
# After the first move of our own: the moves text and the score bar drawn anew.
hud_changed() {
  why="the moves text did not change"
  [[ "$(crop_sum "$1" "$moves_crop")" != "$moves0" ]] || return 1
  why="the score bar did not change"
  [[ "$(crop_sum "$1" "$bar_crop")" != "$bar0" ]]
}

# The longest same-kind path (up to 5 cells, neighbours side by side) of the last logged board,
# as "x,y x,y ..." window points; the first chain is the bottom row's three red chips (the
# level's first tutorial chain).
next_chain() {
  grep "GameScene: row " "$log" | tail -7 | python3 -c '
import sys
first = sys.argv[1] == "1"
cells = {}
for line in sys.stdin:
    head, _, rest = line.partition("GameScene: row ")
    r, _, items = rest.partition(":")
    for item in items.split():
        c, _, spec = item.partition("=")
        kind, _, pos = spec.partition("@")
        x, _, y = pos.partition(",")
        cells[(int(r), int(c))] = (int(kind), int(x), int(y))
def pt(rc): return "%d,%d" % cells[rc][1:]
if first:
    print(" ".join(pt((6, c)) for c in range(3))); sys.exit()
best = []
def walk(path):
    global best
    if len(path) > len(best): best = list(path)
    if len(path) == 5: return
    r, c = path[-1]
    for dr, dc in ((0, 1), (1, 0), (0, -1), (-1, 0), (1, 1), (1, -1), (-1, 1), (-1, -1)):  # diagonals count too
        n = (r + dr, c + dc)
        if n in cells and n not in path and cells[n][0] == cells[path[0]][0]:
            walk(path + [n])
for rc, (kind, x, y) in cells.items():
    if 0 <= kind <= 5: walk([rc])
print(" ".join(pt(rc) for rc in best) if len(best) >= 3 else "")
' "$1"
}
# ---- First launch: comics, loading, level 1 played to its end, loading, map ----
# The HUD's two pictures are of the frames the game stops itself at (--stop-at): the first with the
# HUD settled once the tutorial is over, the one that first shows the count and score of the next
# move (the level's end bonus moves the HUD on at once after the last).
start_game --stop-at "GameScene: HUD settled on screen" --stop-at "GameScene: HUD on screen after move"
wait_log "comics: entered"
xdotool key --window "$win" Escape  # the comics end at once
wait_log "gamescene: entered"
note "level 1 entered"
wait_long "GameScene: board waiting, moves used 0"
read -r px py mx0 my0 mx1 my1 bx0 by0 bx1 by1 <<<"$(grep "GameScene: HUD pause" "$log" | tail -1 |
  sed -E 's/.*pause ([-0-9]+),([-0-9]+) moves ([-0-9]+),([-0-9]+),([-0-9]+),([-0-9]+) score bar ([-0-9]+),([-0-9]+),([-0-9]+),([-0-9]+).*/\1 \2 \3 \4 \5 \6 \7 \8 \9 \10/')"
read -r bx1 by1 <<<"$(grep "GameScene: HUD pause" "$log" | tail -1 | sed -E 's/.*score bar [-0-9]+,[-0-9]+,([-0-9]+),([-0-9]+).*/\1 \2/')"
moves_crop="$((mx1 - mx0))x$((my1 - my0))+$mx0+$my0"
bar_crop="$((bx1 - bx0))x$((by1 - by0))+$bx0+$by0"
# Tutorial steps first (each logs its cells: a chain to draw in that order, or none: a tap on the
# board), then chains of our own; the HUD is checked around the first of those.
moves_used() { grep -o "GameScene: board waiting, moves used [0-9]*" "$log" | tail -1 | sed 's/.* //'; }
wait_move() {  # wait_move N: the board waits again after N moves, or the level ended
  follow_log "GameScene: board waiting, moves used $1\b\|GameScene: level ended" 1 180 && return 0
  echo "the board never waited after move $1"; cat "$log"; kill_game; exit 1
}
cell_points() {  # cell_points "r,c r,c ...": their window points from the last logged board
  local out="" rc spec
  for rc in $1; do
    spec="$(grep "GameScene: row ${rc%,*}:" "$log" | tail -1 | tr ' ' '\n' | grep "^${rc#*,}=")"
    out+=" ${spec#*@}"
  done
  echo "$out"
}
acted=-1
own=0
# The level ends within its 15 moves and a few tutorial steps: give up (with the game's log) after
# a bounded number of rounds or minutes rather than wait for the test's timeout.
rounds=0
play_until=$((SECONDS + 280))
while ! grep -q "GameScene: level ended" "$log"; do
  rounds=$((rounds + 1))
  if (( rounds > 40 || SECONDS > play_until )); then
    echo "the level did not end after $((rounds - 1)) rounds and $((SECONDS - play_until + 280)) s"
    cat "$log"; kill_game; exit 1
  fi
  step_line="$(grep "tutorial: step [0-9]* begins" "$log" | tail -1 || true)"
  step="$(sed -E 's/.*step ([0-9]+) begins.*/\1/' <<<"$step_line")"
  if [[ -n "$step_line" ]] && ! grep -q "tutorial: level001 complete" "$log" && (( step > acted )); then
    acted=$step
    cells="$(sed 's/.*cells://' <<<"$step_line")"
    note "tutorial step $step, cells:$cells"
    if [[ -n "${cells// /}" ]]; then
      m="$(moves_used)"
      take_chain "$(cell_points "$cells")"
      wait_move $((m + 1))
    else
      # The step takes a tap once its text is up and the board's fade has come in: one tap then.
      steps="$(grep -c "tutorial: step [0-9]* begins" "$log")"
      wait_long "GameScene: tutorial step $step takes a tap"
      p="$(cell_points 3,3)"
      p="${p# }"
      xdotool mousemove --window "$win" "${p%,*}" "${p#*,}" click 1
      follow_log "tutorial: step [0-9]* begins\|tutorial: level001 complete" $((steps + 1)) 150 ||
        { echo "tutorial step $step did not move on after its tap"; cat "$log"; kill_game; exit 1; }
    fi
    continue
  fi
  m="$(moves_used)"
  if (( own == 0 )); then
    shot_at_stop "GameScene: HUD settled on screen, moves used $m\$" "$work/hud0.png" pause_drawn ||
      { echo "no pause button at $px,$py ($r $g $b)"; exit 1; }
    moves0="$(crop_sum "$work/hud0.png" "$moves_crop")"
    bar0="$(crop_sum "$work/hud0.png" "$bar_crop")"
  fi
  # The seven row lines of the waiting board follow its line.
  wait_long_n "GameScene: row 6:" "$(grep -c "GameScene: board waiting" "$log")"
  chain="$(next_chain $(( m == 0 )))"
  [[ -n "$chain" ]] || { echo "no chain on the board"; cat "$log"; kill_game; exit 1; }
  note "move $((m + 1)): $chain"
  take_chain "$chain"
  own=$((own + 1))
  if (( own == 1 )); then
    shot_at_stop "GameScene: HUD on screen after move $((m + 1))," "$work/hud1.png" hud_changed || { echo "$why"; exit 1; }
  fi
  wait_move $((m + 1))
  (( m < 15 )) || { echo "the level did not end after its 15 moves"; cat "$log"; kill_game; exit 1; }
done
note "level ended"
wait_long "GameScene: level ended, won"
wait_long "mapscene: entered"
note "on the map; stopping"
stop_game
awk '/loadingscene: entered/ { l = NR } /gamescene: entered/ { g = NR } /mapscene: entered/ { m = NR }
     END { exit !(g && l && m && g < l && l < m) }' "$log" || { echo "level 1 did not go to the map through loading"; exit 1; }
grep -q "levelend" "$log" && { echo "a won level 1 showed the level end"; exit 1; }
score="$(grep -o "GameScene: level level001 completed, [0-9] stars, score [0-9]*" "$log" | sed 's/.* //')"
[[ -n "$score" ]] || { echo "no completion line"; exit 1; }
settings="$(plain settings.txt)"
grep -q "^FirstLaunch=0" <<<"$settings" || { echo "FirstLaunch still set"; echo "$settings"; exit 1; }
grep -q "ProgressMain=[{ ]*[234], 1\b" <<<"$settings" ||
  { echo "level 1 not completed with level 2 open"; grep Progress <<<"$settings"; exit 1; }
grep -q "level001.lvl,OfflinePlayerId,$score" <<<"$(plain scores.txt)" || { echo "score $score not stored"; exit 1; }
"$scramble" -w -d "$save/players.txt" "$work/players.plain"
grep -q "CurrentLevel=level002.lvl" "$work/players.plain" || { echo "the player's level is not level 2"; cat "$work/players.plain"; exit 1; }

# ---- Leaving level 2 before its end ----
rm -f "$save/statistics.txt"
cp "$save/settings.txt" "$work/settings.before"
note "level 2"
start_game --level level002
wait_long "GameScene: board waiting, moves used 0"
xdotool key --window "$win" Escape
wait_long "GameScene: no pause scene\|[a-z]*pause[a-z]*: entered"
if ! grep -q "GameScene: no pause scene" "$log"; then
  # The pause covers the level; Escape resumes it without a second life, the map button leaves.
  pause_name="$(grep -o "[a-z_]*pause[a-z_]*: entered" "$log" | head -1 | sed 's/: entered//')"
  xdotool key --window "$win" Escape
  wait_long "gamescene: resumed"
  xdotool key --window "$win" Escape
  wait_log "$pause_name: entered" 2
  # Its buttons slide in: a click before the opening has ended meets none of them. Their places
  # are logged only when they change, so this opening's end is its layout's "active" animation.
  wait_log "Layout animation $pause_name\(_[hv]\)\?: active" 2
  # The pause logs its buttons' rectangles ("scene_pause: button map at x0,y0,x1,y1").
  read -r x0 y0 x1 y1 <<<"$(grep -o "pause: button map at [-0-9,]*" "$log" | tail -1 | sed 's/.* //; s/,/ /g')"
  [[ -n "${y1:-}" ]] || { echo "the pause logs no map button"; exit 1; }
  xdotool mousemove --window "$win" $(( (x0 + x1) / 2 )) $(( (y0 + y1) / 2 )) click 1
fi
note "leaving level 2"
wait_long "GameScene: level level002 left before its end"
wait_long "mapscene: entered"
note "on the map; stopping"
stop_game
[[ -s "$save/statistics.txt" ]] || { echo "statistics.txt not rewritten"; exit 1; }
cmp -s "$save/settings.txt" "$work/settings.before" && { echo "settings.txt not rewritten"; exit 1; }
settings="$(plain settings.txt)"
grep -q "ProgressMain=[{ ]*[234], 1, 0\b" <<<"$settings" || { echo "level 2 recorded progress"; grep Progress <<<"$settings"; exit 1; }
grep -q "level002.lvl" <<<"$(plain scores.txt)" && { echo "level 2 recorded a score"; exit 1; }
echo "level play ok"
