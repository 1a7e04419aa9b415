#!/usr/bin/env bash
# The top of the screen on five window shapes (1280x800, 1024x768, 1920x1080, 1280x1024 and the
# tall 800x1280): the map, the booster choice, a level and the level end of one game run each, then
# level 1's first tutorial step (its panel clear of the HUD's boosters) in a second.
# Every button and resource counter the scene logs stays inside the window and none overlaps
# another (the backs of the counters neither); every counter and button
# of the resource bar stands on the booster choice and the level end where it stands on the map;
# their texts (the badges, the notice and the tutorial's included) stay inside their controls and
# read at the window's size; the level's board frame keeps clear of the HUD's columns, its buttons
# and the counters; each counter's icon, digits and plus stay on its back. The failed level end
# says why; a level won by its first chain shows "Tap to hurry" on its board (in the window, under
# none of the HUD) from the goal until a press, the end bonus stepping at 900 ms until then.
# The booster choice's video asks for the network: the "No connection" notice covers none of the
# scene's buttons nor its title. The player's marker on the map stands clear of its mount's star,
# the players' strip as far from the window's edge as from its ends, the booster choice's buttons
# on its panel's face, and its close button and the level end's are of one size. Screenshots of each scene are kept in $PQ_E2E_SHOTS when set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The shapes in $PQ_LAYOUT_SHAPES (all five by default); CTest runs one shape a test, side by side.
# The widest window needs a screen larger than the one the other runs share.
if [[ -z "${PQ_LAYOUT_SCREEN:-}" ]]; then
  exec env PQ_LAYOUT_SCREEN=1 xvfb-run -a -s "-screen 0 2048x1280x24 -noreset" bash "$0" "$@"
fi
shapes="${PQ_LAYOUT_SHAPES:-1280x800 1024x768 1920x1080 1280x1024 800x1280}"
source "$here/common.sh"
take_args "$@"
prepare_run "$scramble" "$root"
# Level 2 is a three-second timed level: waiting loses it and the level end shows.
rm "$work/run/data"
cp -r "$root/data" "$work/run/data"
sed 's/FullTime = {12}/FullTime = {3}/' "$here/level002_timed.lvl" > "$work/level002.lvl"
"$scramble" "$work/level002.lvl" "$work/run/data/levels/level002.lvl"
# Level 3 is won by its first chain, with seven moves left for the finale.
"$scramble" "$here/level003_finale.lvl" "$work/run/data/levels/level003.lvl"
# Every in-game booster unlocked; the lowest one without stock shows its countdown. A start booster
# unlocked, so that the booster choice's video asks for the network.
cat > "$work/seed.txt" <<'EOF'
FullScreen=0
FirstLaunch=0
Money={ 30, 20, 3 }
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ 2, 1 }
}
<BoosterHost>
{
   Booster3={ 2, 0, 1, 0 }
   Booster4={ 12, 0, 1, 0 }
   Booster5={ 1, 0, 1, 0 }
   Booster6={ 3, 0, 1, 0 }
   Booster7={ 0, 0, 1, 0 }
   Booster10={ 0, 0, 1, 0 }
}
EOF
# The player stands on level 1, whose mount shows its star: the marker keeps clear of it.
printf '%s\n' '<UserPlayer>' '{' '   Id=fbme' '   FirstName=Me' '   CurrentLevel=level001.lvl' '}' > "$work/players.plain"
mkdir -p "$work/bin"
ln "$exe" "$work/bin/pebblequest" 2>/dev/null || cp "$exe" "$work/bin/pebblequest"
log="$save/logfile.log"

fail() { echo "FAIL ($size): $*"; tail -30 "$log"; kill_game; exit 1; }
rect() { grep "$1 at " "$log" | tail -1 | sed 's/.* at \([-0-9]*\),\([-0-9]*\)[ ,]\([-0-9]*\),\([-0-9]*\).*/\1 \2 \3 \4/'; }
click_centre() { set -- $(rect "$1"); xdotool mousemove --window "$win" $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1; }
# check SCENE PREFIX...: the last logged rectangle of every button and counter of the scene
# ("PREFIX: button NAME at", "PREFIX: resource button|counter NAME at") lies in the window, and
# no two overlap, but for a bar button and the counter it sits on.
check() {
  local scene="$1"; shift
  local lines=""
  for prefix in "$@"; do lines+="$(grep -E "^$prefix: (resource )?(button|counter) [a-z_0-9]+ at " "$log" || true)"$'\n'; done
  python3 "$here/layout_check.py" "$w" "$h" --one "$scene" <<<"$lines" || fail "$scene: buttons and counters"
}
# same_bar SCENE PREFIX: each counter and button of the map's bar is logged by the scene where the
# map logged it (the counters bob by a pixel or two).
same_bar() {
  local item m e
  near() { (( ${1#-} <= 3 )); }
  while read -r item; do
    wait_log "^$2: $item at "
    read -r -a m <<<"$(rect "mapscene: $item")"
    read -r -a e <<<"$(rect "$2: $item")"
    near $((e[0] - m[0])) && near $((e[1] - m[1])) && near $((e[2] - m[2])) && near $((e[3] - m[3])) ||
      fail "$1: $item at ${e[0]},${e[1]} ${e[2]},${e[3]}, on the map at ${m[0]},${m[1]} ${m[2]},${m[3]}"
  done <<<"$bar"
}

# overlap AX0 AY0 AX1 AY1 BX0 BY0 BX1 BY1: whether the two rectangles share pixels.
overlap() { (( $1 < $7 && $5 < $3 && $2 < $8 && $6 < $4 )); }
# clear_of_notice PREFIX...: the notice's last logged place overlaps no button the scene logged
# ("PREFIX: button NAME at", "PREFIX: resource button NAME at") and not the control of its title
# ("PREFIX: text rect_header at ... in control x0,y0,x1,y1").
clear_of_notice() {
  local -a n b
  local line name title=""
  read -r -a n <<<"$(rect "OnScreenNotice: shown")"
  (( ${#n[@]} == 4 )) || fail "no notice place logged"
  for prefix in "$@"; do
    while read -r name; do
      [[ -n "$name" ]] || continue
      read -r -a b <<<"$(rect "^$prefix: $name")"
      if overlap "${n[@]}" "${b[@]}"; then fail "the notice at ${n[*]} covers $prefix: $name at ${b[*]}"; fi
    done < <(grep -oE "^$prefix: (resource )?button [a-z_0-9]+" "$log" | sed "s/^$prefix: //" | sort -u)
    line="$(grep "^$prefix: text rect_header at " "$log" | tail -1 || true)"
    [[ -n "$line" ]] || continue
    read -r -a b <<<"$(sed 's/.* in control \([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\).*/\1 \2 \3 \4/' <<<"$line")"
    if overlap "${n[@]}" "${b[@]}"; then fail "the notice at ${n[*]} covers the title at ${b[*]}"; fi
    title=1
  done
  [[ -n "$title" ]] || fail "no title logged"
  echo "  notice at ${n[*]}"
}

for size in $shapes; do
  w="${size%x*}"; h="${size#*x}"
  printf '[Window]\nWidth=%s\nHeight=%s\n' "$w" "$h" > "$work/bin/Pebblequest.ini"
  rm -rf "$save"; mkdir -p "$save"
  "$scramble" "$work/seed.txt" "$save/settings.txt"
  "$scramble" -w "$work/players.plain" "$save/players.txt"
  cd "$work/run"
  XDG_DATA_HOME="$work/home" spawn_game "$work/bin/pebblequest" >"$work/out.log" 2>&1
  cd - >/dev/null
  wait_for_window "$pid"
  geometry="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')"
  [[ "$geometry" == "$size" ]] || fail "the window is $geometry"

  wait_log "MapScene: arrival state 7"
  wait_log "mapscene: resource counter lives at"
  wait_log "mapscene: resource counter diamonds at"
  keep_shot "layout_map_$size"
  check map "MapScene" "mapscene"
  bar="$(grep -oE "^mapscene: resource (button|counter) [a-z_]+" "$log" | sed 's/^mapscene: //' | sort -u)"
  [[ "$(wc -l <<<"$bar")" -ge 4 ]] || fail "the map's bar logged only: $bar"

  click_centre "MapScene: mount level002"
  wait_log "SelectBoosterScene: button play at"
  wait_log "Layout animation scene_selectbooster: active"
  check "booster choice" "SelectBoosterScene" "scene_selectbooster"
  same_bar "booster choice" "scene_selectbooster"
  notices=$(grep -c "OnScreenNotice: shown at" "$log" || true)
  click_centre "SelectBoosterScene: button video"
  wait_log "OnScreenNotice: shown at" $((notices + 1))
  keep_shot "layout_notice_$size"
  clear_of_notice "SelectBoosterScene" "scene_selectbooster"
  click_centre "SelectBoosterScene: button play"

  wait_log "GameScene: board waiting, moves used 0"
  wait_log "GameScene: button booster7 at"
  keep_shot "layout_level_$size"
  check level "GameScene"

  wait_log "Layout animation scene_levelend: active"
  wait_log "scene_levelend: resource counter lives at"
  keep_shot "layout_levelend_$size"
  same_bar "level end" "scene_levelend"
  check "level end" "scene_levelend"
  stop_game
  # Every text the scenes fitted into a control lies inside it (a notice's with room in its banner);
  # the level's areas stay apart, the intro's goals on their backings and the clock's dial off its
  # digits; the counters' parts stay on their backs, and the level's buttons and counters off its
  # board. The map's markers keep off the mounts' stars, the players' strip off the window's edge,
  # the booster choice's buttons off its panel's rim, and the close buttons are of one size.
  grep -E ": (text|area) |: counter [a-z]+ part |: resource button |^GameScene: (button|intro goal|clock dial) |: entered$|: shown at |^MapScene: (avatar|stars) |: strip |: panel mount |^SelectBoosterScene: button |: button close " "$log" |
    python3 "$here/layout_check.py" "$w" "$h" || fail "texts, areas, counters"
  grep -q "^scene_levelend: text rect_failed_reason at " "$log" || fail "the failed level end says no reason"

  # The finale: "Tap to hurry" on the board from the goal, at 900 ms a step, until a press. The
  # last run's log goes first: the game empties it only once its loader is under way, and a board
  # read from it would be drawn on the new window.
  rm -f "$log"
  cd "$work/run"
  XDG_DATA_HOME="$work/home" spawn_game "$work/bin/pebblequest" --level level003 >"$work/out.log" 2>&1
  cd - >/dev/null
  wait_for_window "$pid"
  play_until_line="GameScene: hurry line on screen" play_level
  wait_log "GameScene: hurry line on screen"
  keep_shot "layout_finale_$size"
  grep -q "^scene_gamescene: text hurry at " "$log" || fail "the hurry line's text was not placed"
  wait_log "Board: state 1[23] > 13, 900 ms"
  grep -q "GameScene: the level's end hurried" "$log" && fail "the finale was hurried before the press"
  mid="$(cell_point 3 3)"
  xdotool mousemove --window "$win" ${mid% *} ${mid#* } click 1
  wait_log "GameScene: the level's end hurried"
  wait_log "GameScene: hurry line gone"
  wait_log "GameScene: level ended, won"
  stop_game
  # The finale's bombs with the goal before them: none flies over the line. The lines up to the
  # level's end: the level end's scene, checked above, may still be settling its counters as the
  # game stops.
  sed '/GameScene: level ended, won/q' "$log" |
    grep -E ": (text|area) |: counter [a-z]+ part |: resource button |^GameScene: (button|hurry line|intro goal|clock dial) |: entered$|^Board: goal reached|^BoardFlights: " |
    python3 "$here/layout_check.py" "$w" "$h" || fail "the finale's texts and areas"
  grep -q "^BoardFlights: bonus flight through .* under the HUD" "$log" || fail "no bomb of the finale flew"
  # Level 1's first tutorial step over the HUD with its boosters: the panel stands clear of them.
  rm -f "$log"
  cd "$work/run"
  XDG_DATA_HOME="$work/home" spawn_game "$work/bin/pebblequest" --level level001 >"$work/out.log" 2>&1
  cd - >/dev/null
  wait_for_window "$pid"
  wait_log "tutorial: step 0 at rest on screen"
  wait_log "^tutorial: text panel at "
  keep_shot "layout_tutorial_$size"
  stop_game
  grep -E ": (text|area) |: counter [a-z]+ part |^GameScene: (button|intro goal|clock dial) |: entered$|^tutorial: " "$log" |
    python3 "$here/layout_check.py" "$w" "$h" || fail "the tutorial's panel over the HUD"
  echo "$size ok"
done
echo "window layouts ok ($shapes)"
