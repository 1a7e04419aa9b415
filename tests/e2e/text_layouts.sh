#!/usr/bin/env bash
# Every pop-up the map opens with --popup, in one game run per window shape (1280x800, 1024x768,
# 1920x1080, the tall 800x1280 windows and full screen on a 1280x1024 screen), with friends in
# "players.txt" (the messages pop-up's rows), then a level's intro and the continue offer over the
# level (the goal panel): each text the pop-ups, the map's level numbers, the rows and the panels
# log lies inside the control it was fitted into and reads at the window's size, and their buttons
# stay in the window without overlapping (nor over the wheel, nor the bar's counters one another);
# the intro's heading, goals and character stand centred over the board; then the first launch's
# comics, each page's caption whole in the window. Screenshots of each pop-up, of the intro and of
# the comics' pages are kept in $PQ_E2E_SHOTS when set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The shapes in $PQ_TEXT_SHAPES (all five by default). The windows need a screen larger than the
# widest; full screen its own 1280x1024 screen. CTest runs one shape a test, side by side, on the
# screen own_display.sh made for it ($PQ_TEXT_PASS and $PQ_E2E_SCREEN set).
if [[ -z "${PQ_TEXT_PASS:-}" ]]; then
  shapes="${PQ_TEXT_SHAPES:-1280x800 1024x768 1920x1080 800x1280 full}"
  for shape in $shapes; do
    screen=2048x1280x24
    [[ "$shape" == full ]] && screen=1280x1024x24
    PQ_TEXT_PASS="$shape" xvfb-run -a -s "-screen 0 $screen -noreset" bash "$0" "$@"
  done
  echo "text layouts ok ($shapes)"
  exit 0
fi
source "$here/common.sh"
take_args "$@"
prepare_run "$scramble" "$root"
mkdir -p "$work/bin"
ln "$exe" "$work/bin/pebblequest" 2>/dev/null || cp "$exe" "$work/bin/pebblequest"
exe="$work/bin/pebblequest"
log="$save/logfile.log"
# Each closes with Escape and the map opens the next; the daily gift, which has no way out while
# a gift waits, comes last. The special offer runs for an hour from the start (its buy button says
# it is not available: no store sells it).
popups=(settings quit rate survey credits shop boosterinfo:3 boosterinfo:9 refill wheel notifications fbconnect messages
        specialoffer dailybonus)

# Friends for the messages rows: a long name, and a level number of three digits.
printf '%s\n' '<UserPlayer>' '{' '   Id=fbme' '   FirstName=Me' '   CurrentLevel=level001.lvl' '}' \
  '<Player>' '{' '   Id=fbamy' '   FirstName=Amy' '   LastName=Ashwood' '   CurrentLevel=level007.lvl' '}' \
  '<Player>' '{' '   Id=fbmax' '   FirstName=Maximilianus' '   LastName=Featherstonehaugh-Wolfeschlegel' \
  '   CurrentLevel=level104.lvl' '}' > "$work/players.plain"

fail() { echo "FAIL ($size): $*"; tail -30 "$log"; kill_game; exit 1; }
count() { grep -c -- "$1" "$log" 2>/dev/null || true; }
# wait_after LINE PATTERN: until the log holds a line matching PATTERN after its line LINE.
wait_after() { wait_log "$2" $(( $(head -n $(( $1 - 1 )) "$log" | grep -c -- "$2" || true) + 1 )); }

sizes=("$PQ_TEXT_PASS")
[[ "$PQ_TEXT_PASS" == windows ]] && sizes=(1280x800 1024x768 1920x1080 800x1280)
# Starts level KEY, stopped at the game's LINE, keeps a screenshot SHOT, and ends the game.
level_stopped_at() {
  launch_game --level "$1" --stop-at "$2"
  stopped_at "^$2"
  keep_shot "$3"
  signal_game CONT
  stop_game
}

for size in "${sizes[@]}"; do
  rm -rf "$save"; mkdir -p "$save"
  if [[ "$size" == full ]]; then
    rm -f "$work/bin/Pebblequest.ini"
    printf 'FirstLaunch=0\nFullScreen=1\n' > "$work/seed.txt"
  else
    printf '[Window]\nWidth=%s\nHeight=%s\n' "${size%x*}" "${size#*x}" > "$work/bin/Pebblequest.ini"
    printf 'FirstLaunch=0\nFullScreen=0\n' > "$work/seed.txt"
  fi
  printf '<Offers>\n{\n   CurrentOffer=offer_gems\n   CurrentOfferStartTime=%s\n}\n' \
    $(( $(date +%s) - 23 * 3600 )) >> "$work/seed.txt"
  "$scramble" "$work/seed.txt" "$save/settings.txt"
  "$scramble" -w "$work/players.plain" "$save/players.txt"
  launch_game --popup "$(IFS=,; echo "${popups[*]}")"
  if [[ "$size" == full ]]; then
    # The window becomes full screen after it first shows: the screen is its size.
    read -r w h <<<"$(xdotool getdisplaygeometry)"
  else
    geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
    [[ "$geometry" == "$size" ]] || fail "the window is $geometry"
    w="${geometry%x*}"; h="${geometry#*x}"
  fi
  n=0
  for popup in "${popups[@]}"; do
    n=$((n + 1))
    wait_log "^--popup: opened $popup" 1
    from=$(grep -n -- "^--popup: opened $popup\$" "$log" | tail -1 | cut -d: -f1)
    # The pop-up's scene (the first entered after the opening), once shown, names the counters it
    # draws; it is closed once each has logged its parts settled and its texts are logged (in the
    # first frame drawn after it is shown, which may come after the counters settle or before).
    wait_after "$from" "^[^ :]*: entered\$"
    scene="$(tail -n +"$from" "$log" | grep -m1 "^[^ :]*: entered\$" | cut -d: -f1)"
    wait_after "$from" "^$scene: shown with counters"
    for counter in $(tail -n +"$from" "$log" | grep -m1 "^$scene: shown with counters" | sed 's/.*with counters//'); do
      [[ "$counter" == none ]] || wait_after "$from" "^$scene: counter $counter settled\$"
    done
    wait_after "$from" "^$scene: text "
    keep_shot "text_${popup//:/_}_$size"
    echo "$size: $popup shown after $SECONDS s"
    [[ "$popup" == dailybonus ]] && break
    resumed=$(count "^mapscene: resumed")
    xdotool key --window "$win" Escape
    wait_log "^mapscene: resumed" $((resumed + 1))
  done
  stop_game
  # The pictures the check holds texts and buttons to: the titles' ribbons, the panels' faces.
  for line in "^scene_settings: text rect_header on shape " "^scene_settings: panel mount at " \
    "^scene_dailybonus: panel mount at "; do
    grep -q -- "$line" "$log" || fail "no line $line"
  done
  python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "texts, buttons and counters"
  # The lives are full: the lives pop-up counts down to no life.
  if grep -q "^scene_refilllives: text rect_lives_timer " "$log"; then fail "a countdown with full lives"; fi
  # The level's intro, its heading, goals and character centred over the board (the game stops
  # itself on the frame that shows it whole, for the picture); then the goal panel, in the HUD and
  # in the continue offer opened over the level.
  launch_game --level level003 --popup continue --stop-at "GameScene: intro on screen"
  stopped_at "^GameScene: intro on screen"
  keep_shot "text_intro_$size"
  signal_game CONT
  grep -q "^GameScene: intro heading at " "$log" || fail "no intro placed"
  wait_log "^scene_continue: text goal1 "
  wait_log "^scene_continue: shown with counters"
  for counter in $(grep -m1 "^scene_continue: shown with counters" "$log" | sed 's/.*with counters//'); do
    [[ "$counter" == none ]] || wait_log "^scene_continue: counter $counter settled\$"
  done
  keep_shot "text_continue_$size"
  stop_game
  python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "texts, buttons and counters over the level"
  # A score goal beside the moss's (level 10): each goal and its count on the column's face.
  level_stopped_at level010 "GameScene: HUD settled on screen" "text_goals_$size"
  grep -q "^scene_gamescene: text goal2 at " "$log" || fail "no second goal placed on level 10"
  python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "the goal column of level 10"
  # Stone goals show their board pictures, a daemon's tier in pips (level 12): each count under
  # its picture.
  # Its first tutorial step comes up over the board once the goals are drawn.
  level_stopped_at level012 "tutorial: step 0 at rest on screen" "text_stone_goals_$size"
  grep -q "^GameScene: goal3 mark at " "$log" || fail "no stone goal's mark placed on level 12"
  grep -q "^scene_gamescene: text goal3 at " "$log" || fail "no stone's count placed on level 12"
  python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "the stone goals of level 12"
  # The first launch's comics: each page's caption whole in the window, with a margin (the game
  # stops itself on each page's first frame, for the picture).
  rm -rf "$save"; mkdir -p "$save"
  grep -v '^FirstLaunch=' "$work/seed.txt" > "$work/first.txt"
  "$scramble" "$work/first.txt" "$save/settings.txt"
  launch_game --stop-at "comics: page 1 on screen" --stop-at "comics: page 2 on screen" \
    --stop-at "comics: page 3 on screen"
  for page in 1 2 3; do
    stopped_at "^comics: page $page on screen"
    keep_shot "text_comics${page}_$size"
    signal_game CONT
  done
  wait_log "^comics: text caption3 at "
  stop_game
  python3 "$here/layout_check.py" "$w" "$h" < "$log" || fail "the comics' captions"
  echo "$size ok"
done
