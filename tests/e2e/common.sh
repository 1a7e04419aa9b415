# Shared steps of the end-to-end scripts (sourced).

# take_args "$@": the script's arguments, GAME_EXE SOURCE_ROOT BUILD_DIR, as $exe, $root, $build
# and $scramble (the build's scramble tool); fails when the data set was not built.
take_args() {
  exe="$1"
  root="$2"
  scramble="$3/tools/scramble/scramble"
  build="$3"
  [[ -d "$root/data" ]] || { echo "no data folder: run tools/build-data.sh first"; exit 1; }
}

# prepare_run SCRAMBLE_TOOL ROOT [SETTINGS_TEXT]: makes $work with a run folder whose data/ is
# the built data set and a save folder ($save), seeded with a scrambled "settings.txt" when a
# settings text is given; $exe becomes a link of the game in $work/game. Needs a display
# (own_display.sh gives each run its own).
prepare_run() {
  local scramble="$1" root="$2" seed="${3:-}"
  [[ -n "${DISPLAY:-}" ]] || { echo "no display; run under xvfb-run"; exit 1; }
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  save="$work/home/Fernhollow/pebblequest"
  mkdir -p "$work/run" "$save"
  if [[ -d "$root/data" ]]; then ln -s "$root/data" "$work/run/data"; else mkdir "$work/run/data"; fi
  # The game reads "Pebblequest.ini" beside its executable: a link of its own keeps the build
  # folder's (a developer's window size) out of the run, and a script may write one there.
  if [[ -n "${exe:-}" ]]; then
    mkdir -p "$work/game"
    ln "$exe" "$work/game/pebblequest" 2>/dev/null || cp "$exe" "$work/game/pebblequest"
    exe="$work/game/pebblequest"
  fi
  if [[ -n "$seed" ]]; then
    printf '%s\n' "$seed" > "$work/seed.txt"
    "$scramble" -s "$work/seed.txt" "$save/settings.txt"
  fi
}

# ---- The run's games, held by the build's pq_game_keeper ----
# A process id names a process only until its parent reaps it: the shell reaps a child as it ends,
# and on a machine that starts thousands of processes a second another process soon has the id (a
# `wait` for it then fails, a `kill` hits that process). So each game is the child of a keeper that
# holds it, ended or not, until the script has taken its status: until then its id is the game's.
# Every look at a game, wait for it and signal to it goes through these steps.
declare -gA game_fds=() game_statuses=()

# spawn_game COMMAND ARGS...: starts COMMAND (the game, or a command that execs it: env) in the
# current folder as the run's game, with the call's standard output and error; sets $pid.
spawn_game() {
  local keeper="${build:?the build folder}/tests/e2e/pq_game_keeper" out fd
  [[ -x "$keeper" ]] || { echo "no $keeper: build the target pq_game_keeper"; exit 1; }
  exec {out}>&1
  exec {fd}< <(exec "$keeper" "$@" 3>&1 1>&"$out" {out}>&- </dev/null)
  exec {out}>&-
  pid=""
  read -r pid <&"$fd" || true
  [[ -n "$pid" ]] || { echo "the game keeper did not start $1"; exit 1; }
  game_fds[$pid]=$fd
}

# started_at PID: sets $proc_start to the start time of process PID (the 22nd field of its /proc
# stat, clock ticks after boot); fails when there is no such process. An id comes round again; the
# id with its start time names one process.
started_at() {
  local stat fields
  proc_start=""
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  read -r -a fields <<<"${stat##*) }"
  proc_start="${fields[19]}"
}

# signal_own SIGNAL PID START: SIGNAL to process PID if it is still the one started at START (a
# helper the script started: a game goes through signal_game).
signal_own() {
  local proc_start
  started_at "$2" && [[ "$proc_start" == "$3" ]] && kill "-$1" "$2"
}

# game_held [PID]: whether the game (default $pid) is still held: its id is its own.
game_held() { [[ -n "${game_fds[${1:-$pid}]:-}" ]]; }

# wait_game SECONDS [PID]: waits up to SECONDS (0: does not wait) for the game (default $pid) to
# end; once it has, $game_status is its status (as `wait` gives it) and the game is let go. Fails
# while the game runs.
wait_game() {
  local p="${2:-$pid}" fd line="" took=0
  if [[ -z "${game_statuses[$p]:-}" ]]; then
    fd="${game_fds[$p]:-}"
    [[ -n "$fd" ]] || { echo "not a game of this run: $p"; exit 1; }
    if [[ "$1" == 0 ]]; then
      read -t 0 -u "$fd" || return 1
      read -r line <&"$fd" || took=$?
    else
      read -r -t "$1" line <&"$fd" || took=$?
      (( took <= 128 )) || return 1
    fi
    # No line: the keeper was killed; the game went with it.
    [[ -n "$line" ]] || { echo "the game's keeper ended first"; line=137; }
    game_statuses[$p]=$line
    exec {fd}<&-
    unset "game_fds[$p]"
  fi
  game_status=${game_statuses[$p]}
}

# game_ended [PID]: whether the game (default $pid) has ended (then as wait_game 0).
game_ended() { wait_game 0 "$@"; }

# signal_game SIGNAL [PID]: sends SIGNAL to the game (default $pid) while it is held; fails when
# it was let go, or is not a game of this run.
signal_game() {
  game_held "${2:-$pid}" || return 1
  kill "-$1" "${2:-$pid}"
}

# kill_game [PID]: SIGKILL to the game (default $pid) while it is held; nothing otherwise.
kill_game() { signal_game KILL "$@" 2>/dev/null || true; }

# wait_for_window PID: sets $win to the game's visible window, or fails.
# The window is found by the process id it carries; when that search keeps failing on a busy
# display, by the game's window class, if exactly one such window is showing (each run has a
# display of its own and starts one game at a time).
wait_for_window() {
  local pid="$1" i=0 all deadline=$(( SECONDS + 120 ))
  win=""
  while (( SECONDS < deadline )); do
    i=$((i + 1))
    win="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
    [[ -n "$win" ]] && return 0
    if (( i > 50 )) && ! game_ended "$pid"; then
      all="$(xdotool search --onlyvisible --class pebblequest 2>/dev/null || true)"
      if [[ -n "$all" && "$(wc -l <<<"$all")" -eq 1 ]]; then win="$all"; return 0; fi
    fi
    sleep 0.1
  done
  echo "no window appeared"; cat "$work/out.log" 2>/dev/null
  # Starved or stuck: its state, processor time and where its threads stand.
  if game_held "$pid"; then
    ps -o pid,stat,wchan:24,etime,time -p "$pid" 2>/dev/null || true
    { command -v gdb >/dev/null && timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt" 2>/dev/null |
        grep "^#\|^Thread"; } || true
  fi
  kill_game "$pid"; exit 1
}

# launch_game [ARGS...]: starts $exe in the run folder with $work/home for its saves and
# $work/out.log for its output (spawn_game); sets $pid and then $win. Extra environment goes
# before the call (SDL_AUDIODRIVER=dummy launch_game ...).
launch_game() {
  cd "$work/run"
  XDG_DATA_HOME="$work/home" spawn_game "$exe" "$@" >"$work/out.log" 2>&1
  cd - >/dev/null
  wait_for_window "$pid"
}

# wait_log PATTERN [COUNT]: until $log holds COUNT lines matching PATTERN (default 1), then prints
# the script's time and the pattern (where a run stands when it is stopped); after five minutes (a
# game on two cores that four process-starting loops share took more than two to reach a board)
# prints the log, kills $pid and fails.
wait_log() {
  follow_log "$1" "${2:-1}" 300 && { echo "${SECONDS} s: $1${2:+ ($2)}"; return 0; }
  echo "log never showed: $1"; cat "$log"; kill_game; exit 1
}

# wait_stopped WHAT: waits until the game ($pid) has stopped itself (--stop-at); after a minute,
# or when the game has ended, kills it and fails, naming WHAT.
wait_stopped() {
  local _ stat
  for _ in $(seq 1 1200); do
    game_ended && break
    read -r stat <"/proc/$pid/stat" || break
    stat="${stat##*) }"
    [[ "${stat%% *}" == T ]] && return 0
    sleep 0.05
  done
  echo "the game did not stop at: $1"; kill_game; exit 1
}

# stopped_at PATTERN [COUNT]: once the log holds the COUNTth line matching PATTERN (1st without
# COUNT), waits until the game has stopped itself there (it runs with --stop-at on that line), so a
# picture taken now shows that very frame.
stopped_at() {
  wait_log "$1" "${2:-1}"
  wait_stopped "$1${2:+ ($2)}"
}

# stopped_shot PICTURE CHECK: once the game has stopped itself, PICTURE is taken of the window
# until `CHECK PICTURE` holds (a few looks give the X server time to show the frame the game sent
# last: the game stands still), then the game goes on. Returns as CHECK did.
stopped_shot() {
  local seen="" _
  wait_stopped "$(basename "$1")"
  for _ in $(seq 1 5); do
    import -window "$win" "$1" && "$2" "$1" && { seen=1; break; }
    sleep 0.2
  done
  signal_game CONT
  [[ -n "$seen" ]]
}

# follow_log PATTERN COUNT SECONDS: whether $log holds COUNT lines matching PATTERN within SECONDS
# (no log yet counts as no line). Unless it holds them already, one grep reads the log as the game
# writes it (tail follows the file by name, woken by inotify, or looking every 0.1 s when the
# system has no inotify left), not a grep and a sleep every 50 ms: the waits cost next to no
# processor time, which on two busy cores the games get instead. The tail ends with the wait, or
# with this script.
follow_log() {
  local fd follower proc_start n
  n="$(grep -c -- "$1" "$log" 2>/dev/null)" || true
  [[ "${n:-0}" -ge "$2" ]] && return 0
  exec {fd}< <(exec tail -n +1 -s 0.1 --pid=$$ -F -- "$log" 2>/dev/null)
  follower=$!
  started_at "$follower" || true
  n="$(timeout "$3" grep -c -m "$2" -- "$1" <&"$fd" 2>/dev/null)" || true
  signal_own TERM "$follower" "$proc_start" 2>/dev/null || true
  exec {fd}<&-
  [[ "${n:-0}" -ge "$2" ]]
}

# keep_shot NAME: a screenshot of $win kept as $PQ_E2E_SHOTS/NAME.png for a person to look at;
# none without that folder (no check reads it, and a screenshot costs a second of processor time).
keep_shot() {
  [[ -n "${PQ_E2E_SHOTS:-}" ]] || return 0
  mkdir -p "$PQ_E2E_SHOTS"
  import -window "$win" "$PQ_E2E_SHOTS/$1.png"
}

# shot_until PICTURE CHECK: takes a screenshot of $win into PICTURE until `CHECK PICTURE` holds (a
# busy machine draws late) or 90 seconds pass; then fails. CHECK may leave its reason in $why.
shot_until() {
  local deadline=$(( SECONDS + 90 ))
  why=""
  while :; do
    import -window "$win" "$1" && "$2" "$1" && return 0
    (( SECONDS < deadline )) || return 1
    sleep 0.1
  done
}

# same_activation START1 LOADED1 START2 LOADED2: the number of activations "rfm.txt" keeps for two
# sessions (one when their starts lie within a minute), from the seconds (date +%s) just before each
# launch and just after its session had started: "1", "2", or "1 2" when the bounds allow both (a
# slow machine can take a minute over two starts).
same_activation() {
  if (( $4 - $1 < 60 )); then echo 1
  elif (( $3 - $2 >= 60 )); then echo 2
  else echo "1 2"
  fi
}

# ---- Playing a board level from the lines the in-game scene logs ($log, $win, $pid) ----

# cell_point R C: the window point "x y" of a cell of the last logged board.
cell_point() {
  grep "GameScene: row $1:" "$log" | tail -1 | tr ' ' '\n' | grep "^$2=" | sed 's/^[0-9]*=[-0-9]*@//; s/,/ /'
}
# longest_chain: the longest chain (up to 7 cells, diagonals included) of one chip kind on the
# last logged board, as "x y x y ...".
longest_chain() {
  grep "GameScene: row [0-6]:" "$log" | tail -7 | awk '
    { r = $3 + 0; for (i = 4; i <= NF; ++i) { split($i, a, "[=@,]"); c = a[1] + 0
        kind[r, c] = a[2] + 0; px[r, c] = a[3]; py[r, c] = a[4] } }
    function walk(r, c, depth,    dr, dc, nr, nc, i) {
      used[r, c] = 1; path[depth] = px[r, c] " " py[r, c]
      if (depth > bestLen) { bestLen = depth; for (i = 1; i <= depth; ++i) best[i] = path[i] }
      if (depth < 7) for (dr = -1; dr <= 1; ++dr) for (dc = -1; dc <= 1; ++dc) {
        nr = r + dr; nc = c + dc
        if ((dr || dc) && (nr, nc) in kind && !used[nr, nc] && kind[nr, nc] == kind[r, c]) walk(nr, nc, depth + 1)
      }
      used[r, c] = 0
    }
    END { for (k in kind) { split(k, rc, SUBSEP); if (kind[k] >= 0 && kind[k] < 100) walk(rc[1] + 0, rc[2] + 0, 1) }
          if (bestLen >= 3) for (i = 1; i <= bestLen; ++i) printf "%s ", best[i]; print "" }'
}
# ---- The board's own lines about the chains drawn on it (GameFieldEvents) ----
# "Board: chain drawn to R,C, N cells" as a press begins a chain and each move adds a cell or takes
# one back; "Board: release, chain of N accepted" (or "refused", or "Board: release, no chain") as
# the press is let go on the waiting board; "Board: chain of N taken: R,C ..." as a chain resolves
# (what the statistics record: a bonus fired alone is a chain of its one cell).

# next_line FD PATTERN SECONDS: reads lines of FD until one matches PATTERN (then $line holds it)
# or SECONDS have passed (fails).
next_line() {
  local deadline=$(( SECONDS + $3 ))
  line=""
  while (( SECONDS < deadline )); do
    read -r -t $(( deadline - SECONDS )) -u "$1" line || { line=""; return 1; }
    [[ "$line" =~ $2 ]] && return 0
  done
  line=""
  return 1
}
# draw_points "x y x y ...": a press on the first point, a move to each of the others, a release.
# Each move waits until the board has drawn the chain to the cell before it: a starved game that
# took two moves as one would see the pointer skip a cell, and a move that skips a cell joins
# nothing (a cell that does not join is waited for two minutes at most). Sets $released to the
# board's line about the release ("Board: release, chain of N accepted"), empty when none came.
draw_points() {
  local -a p=($1)
  local i fd follower proc_start size line
  size="$(stat -c %s "$log" 2>/dev/null || echo 0)"
  # The log from here on, however late the follower starts.
  exec {fd}< <(exec tail -c +$(( size + 1 )) -s 0.1 --pid=$$ -F -- "$log" 2>/dev/null)
  follower=$!
  started_at "$follower" || true
  xdotool mousemove --window "$win" "${p[0]}" "${p[1]}" mousedown 1
  # A press that began no chain, or a cell that did not join, ends the drawing there.
  for (( i = 2; i < ${#p[@]}; i += 2 )); do
    next_line "$fd" "^Board: (chain drawn to|press)" 120 && [[ "$line" == *"chain drawn"* ]] || break
    xdotool mousemove --window "$win" "${p[i]}" "${p[i + 1]}"
  done
  (( i < ${#p[@]} )) || next_line "$fd" "^Board: chain drawn to" 120 || true
  xdotool mouseup 1
  next_line "$fd" "^Board: release" 300 || true
  released="$line"
  signal_own TERM "$follower" "$proc_start" 2>/dev/null || true
  exec {fd}<&-
}
# take_chain "x y x y ..." (or "x,y x,y ..."): draws the chain (draw_points) until the board
# accepts it, three times at most (a chain refused leaves the board as it was); fails otherwise.
take_chain() {
  local try
  for try in 1 2 3; do
    draw_points "${1//,/ }"
    [[ "$released" == *accepted ]] && return 0
    echo "${SECONDS} s: drawing $try of the chain: ${released:-no release logged}"
  done
  echo "the board never accepted the chain through $1"; tail -40 "$log"; kill_game; exit 1
}
# taken_moves: the lengths of the chains the game took as moves, in order, from $log (each the
# chain taken after a release the board accepted).
taken_moves() {
  awk '/^Board: release, chain of [0-9]* accepted/ { move = 1 }
       /^Board: chain of [0-9]* taken/ && move { printf "%s ", $4; move = 0 }' "$log"
}
# taken_chains: the lengths of every chain the game took (the moves', and the bonuses fired alone).
taken_chains() { awk '/^Board: chain of [0-9]* taken/ { printf "%s ", $4 }' "$log"; }
# play_level: plays the level on screen to its end, each tutorial step first (its logged cells, or
# taps on the board's middle for a step without cells), then the longest chain on the board.
# Sets $taken to the lengths of the chains the level took as moves, in order (what the game took,
# which a drawing may not be). With $play_until_line set (a log pattern), plays until that line
# instead (a line the game stops itself at, say).
play_level() {
  local steps=0 moves=0 points cells="" rc mid step n end="${play_until_line:-GameScene: level ended}"
  local rounds=0 moved="tutorial: step [0-9]* begins\|tutorial: [a-z0-9]* complete\|$end"
  taken=()
  follow_log "GameScene: board waiting" 1 300 || true
  while ! grep -q "$end" "$log"; do
    # A level ends within its moves and tutorial steps, redrawn refusals included: give up with
    # the game's log instead of running into the test's timeout.
    rounds=$((rounds + 1))
    (( rounds <= 80 )) || { echo "the level did not end after $((rounds - 1)) rounds"; cat "$log"; kill_game; exit 1; }
    # The moves the game counted so far; the board waits with them.
    moves=$(grep -c "GameScene: move [0-9]* counted" "$log" || true)
    follow_log "GameScene: board waiting, moves used $moves,\|$end" 1 300 || true
    grep -q "$end" "$log" && break
    # A script's own look at the waiting board after a move: after_move MOVES.
    if (( moves > 0 )) && declare -F after_move >/dev/null; then
      after_move "$moves"
      grep -q "$end" "$log" && break
    fi
    n=$(grep -c "tutorial: step [0-9]* begins" "$log" || true)
    if (( n > steps )); then
      steps=$n
      step="$(grep "tutorial: step [0-9]* begins" "$log" | tail -1)"
      cells="$(sed 's/.*cells://' <<<"$step")"
      if [[ -z "${cells// /}" ]]; then
        # A text step: a tap on the board's middle once the step takes one (the game's line), until
        # the next step, the tutorial's end or the level's.
        step="$(sed 's/.*step \([0-9]*\) begins.*/\1/' <<<"$step")"
        for _ in 1 2 3; do
          follow_log "GameScene: tutorial step $step takes a tap" 1 300 || true
          (( $(grep -c "$moved" "$log" || true) > steps )) && break
          mid="$(cell_point 3 3)"
          xdotool mousemove --window "$win" ${mid% *} ${mid#* } click 1
          follow_log "$moved" $(( steps + 1 )) 120 && break
        done
        cells=""
        continue
      fi
    fi
    # The running step's cells until its chain is taken, then the longest chain on the board.
    points=""
    if [[ -n "${cells// /}" ]]; then
      for rc in $cells; do points+="$(cell_point "${rc%,*}" "${rc#*,}") "; done
    else
      points="$(longest_chain)"
    fi
    [[ -n "${points// /}" ]] || { echo "no chain on the board"; cat "$log"; kill_game; exit 1; }
    draw_points "$points"
    # An accepted chain is counted as a move once it has resolved (a busy machine takes long over
    # it); a refused one, or a press that drew none, leaves the board waiting: drawn again.
    if [[ "$released" == *accepted ]]; then
      cells=""
      follow_log "GameScene: move $((moves + 1)) counted\|$end" 1 300 ||
        { echo "the accepted chain was never counted"; cat "$log"; kill_game; exit 1; }
    fi
  done
  read -r -a taken <<<"$(taken_moves)"
}

# stop_game: asks the game ($pid) to quit with SIGTERM and fails unless it exits with status 0
# within 60 seconds; a game that hangs on its way out leaves its threads' stacks and its log.
stop_game() {
  signal_game TERM || { echo "the game was let go before its stop"; exit 1; }
  await_game 60 "of SIGTERM"
  [[ $game_status -eq 0 ]] || { echo "exit status $game_status"; cat "$work/out.log"; exit 1; }
}

# await_game SECONDS [WHAT]: waits up to SECONDS for the game ($pid) to end, then $game_status is its
# status; a game that is still running then leaves its threads' stacks and its log, is killed, and
# the run fails ("the game did not exit within SECONDS s WHAT").
await_game() {
  wait_game "$1" && return 0
  echo "the game did not exit within $1 s${2:+ $2}"
  { command -v gdb >/dev/null && timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt" 2>/dev/null |
      grep "^#\|^Thread"; } || true
  tail -40 "${log:-/dev/null}" 2>/dev/null || true
  kill_game
  exit 1
}

# ---- Level 1 played to its win, shared by the runs that start from it ----

# play_level1 DEST: level 1 won from the save folder prepare_run seeded (windowed, past the first
# launch): "--level level001", chains drawn from the logged cells (play_level), the map, a quit.
# The build's save_snapshots.so is preloaded: before each rename that lands a save, the save folder
# is copied as it stands. DEST gets the save folder as the quit left it, without its log
# (DEST/save), those copies (DEST/snapshots) and the game's log (DEST/played.log).
play_level1() {
  local shim="$build/tests/e2e/libpq_save_snapshots.so" dest="$1"
  [[ -f "$shim" ]] || { echo "no $shim: build the target pq_save_snapshots"; exit 1; }
  mkdir -p "$dest/snapshots"
  PQ_SNAPSHOT_FOLDER="$save" PQ_SNAPSHOT_DIR="$dest/snapshots" LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}" \
    launch_game --level level001
  play_level
  wait_log "mapscene: entered"
  stop_game
  cp "$log" "$dest/played.log"
  cp -a "$save" "$dest/save"
  rm -f "$dest/save/logfile.log"
}

# played_level1 DEST: the same, copied from the one CTest made for the whole run when there is one
# ($PQ_E2E_SHARED/played_level1, by played_level1.sh, the fixture e2e_played_level1), else played
# here (a script started by hand).
played_level1() {
  if [[ -n "${PQ_E2E_SHARED:-}" ]]; then
    local shared="$PQ_E2E_SHARED/played_level1"
    [[ -d "$shared" ]] || { echo "no played save in $shared (the fixture e2e_played_level1 makes it)"; exit 1; }
    cp -a "$shared" "$1"
    echo "${SECONDS} s: the played save of $shared"
  else
    play_level1 "$1"
  fi
}

# ---- Runs at one window shape (1280x800, 1024x768, 1920x1080, or full: full screen) ----

# own_shape_screen SHAPE FULL_SCREEN SCRIPT ARGS...: the windows need a screen larger than the
# widest, full screen a screen of FULL_SCREEN's size (WxH): unless PQ_SHAPE_PASS is set (CTest gives
# such a run its screen and sets it), runs SCRIPT again on an Xvfb of that size and ends with it.
own_shape_screen() {
  local shape="$1" full="$2" screen=2048x1280x24
  shift 2
  [[ -n "${PQ_SHAPE_PASS:-}" ]] && return 0
  [[ "$shape" == full ]] && screen="${full}x24"
  exec env PQ_SHAPE_PASS=1 xvfb-run -a -s "-screen 0 $screen -noreset" bash "$@"
}

# shape_settings SHAPE: the first lines of the settings a shape's run is seeded with.
shape_settings() {
  [[ "$1" == full ]] && printf 'FirstLaunch=0\nFullScreen=1\n' || printf 'FirstLaunch=0\nFullScreen=0\n'
}

# shape_window SHAPE: after prepare_run, the window's size beside the game for a windowed shape.
shape_window() {
  [[ "$1" == full ]] || printf '[Window]\nWidth=%s\nHeight=%s\n' "${1%x*}" "${1#*x}" > "$work/game/Pebblequest.ini"
}

# shape_size SHAPE: $w and $h, the size of $win at SHAPE (full screen: the screen's, which the
# window takes after it first shows); fails when a window is not of its shape.
shape_size() {
  local geometry
  if [[ "$1" == full ]]; then
    read -r w h <<<"$(xdotool getdisplaygeometry)"
    return 0
  fi
  geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
  [[ "$geometry" == "$1" ]] || { echo "FAIL ($1): the window is $geometry"; kill_game; exit 1; }
  w="${geometry%x*}"
  h="${geometry#*x}"
}

# told_before_closing SCENE TEXT: after a purchase in pop-up SCENE, its notice (TEXT) was on the
# screen before SCENE closed after it, and the map came back only then ($log).
told_before_closing() {
  local told shown closed back
  told=$(grep -n -m1 -F "$1: purchase told: $2" "$log" | cut -d: -f1)
  [[ -n "$told" ]] || { echo "no purchase told: $2"; return 1; }
  shown=$(tail -n +"$told" "$log" | grep -n -m1 "^OnScreenNotice: on screen at" | cut -d: -f1)
  closed=$(tail -n +"$told" "$log" | grep -n -m1 "^$1: closing after the purchase notice" | cut -d: -f1)
  back=$(tail -n +"$told" "$log" | grep -n -m1 "^mapscene: resumed" | cut -d: -f1)
  [[ -n "$shown" && -n "$closed" && -n "$back" ]] && (( shown < closed && closed < back )) && return 0
  echo "the notice was not on the screen before $1 closed (lines $shown, $closed, $back after $told)"
  return 1
}

# logged_centre LABEL: the centre "x y" of the last rectangle logged for LABEL in $log ("LABEL at
# x0,y0,x1,y1" or "x0,y0 x1,y1"); nothing when none is logged.
logged_centre() {
  { grep -o -- "$1 at [-0-9]*,[-0-9]*[, ][-0-9]*,[-0-9]*" "$log" || true; } | tail -1 |
    sed 's/.* at //; s/ /,/' | awk -F, '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'
}

# click_logged LABEL: a click at the centre of LABEL's last logged rectangle in the game's window
# ($win); the script's own `fail` when none is logged.
click_logged() {
  local xy
  xy="$(logged_centre "$1")"
  [[ -n "$xy" ]] || fail "no rectangle logged for $1"
  xdotool mousemove --window "$win" ${xy% *} ${xy#* } click 1
}
