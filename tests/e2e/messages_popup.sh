#!/usr/bin/env bash
# The messages pop-up over the map ("--popup messages") with two friends in "players.txt" and a
# cloud-table account and token in "Pebblequest.ini": it opens on "send" with both rows ticked;
# asking both friends for a life in the "ask" tab greys their boxes and shows the countdowns;
# "players.txt" then holds the two ask timers, "statistics.txt" counts two ask requests sent, and
# the token is in no log and no save.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"

prepare_run "$scramble" "$root" "FullScreen=0
FirstLaunch=0"
log="$save/logfile.log"
printf '%s\n' '<UserPlayer>' '{' '   Id=fbme' '   FirstName=Me' '   CurrentLevel=level003.lvl' '}' \
  '<Player>' '{' '   Id=fbamy' '   FirstName=Amy' '   LastName=Ashwood' '   CurrentLevel=level007.lvl' '}' \
  '<Player>' '{' '   Id=fbbob' '   FirstName=Bob' '   LastName=Brook' '   CurrentLevel=level012.lvl' '}' \
  > "$work/players.plain"
"$scramble" -w "$work/players.plain" "$save/players.txt"

# A dummy account and a token of the table's form (142 characters), beside the executable.
sig="ZHVtbXlTaWduYXR1cmVGb3JUZXN0czAxMjM0NTY3ODk%3D"
token="st=2026-01-01T00%3A00%3A00Z&se=2036-01-01T00%3A00%3A00Z&sp=raud&sv=2015-04-05&tn=PQRequests&sig=$sig"
[[ ${#token} -eq 142 ]] || { echo "the test token has ${#token} characters, not 142"; exit 1; }
mkdir -p "$work/bin"
ln "$exe" "$work/bin/pebblequest" 2>/dev/null || cp "$exe" "$work/bin/pebblequest"
printf '[Window]\nWidth=1024\nHeight=768\n[Services]\nTableAccount=pqdummyaccount\nTableDomain=.table.core.windows.net\nRequestsToken=%s\n' \
  "$token" > "$work/bin/Pebblequest.ini"

cd "$work/run"
XDG_DATA_HOME="$work/home" spawn_game "$work/bin/pebblequest" --popup messages >"$work/out.log" 2>&1
cd - >/dev/null
wait_for_window "$pid"
wait_log "scene_messages: send tab, 2 rows"
wait_log "scene_messages: row 1 "  # the rows follow the tab's line
grep -q "scene_messages: row 0 fbamy on," "$log" && grep -q "scene_messages: row 1 fbbob on," "$log" ||
  { echo "the send rows are not ticked"; grep scene_messages "$log"; exit 1; }
rect() { grep "scene_messages: $1 at" "$log" | tail -1 | sed 's/.* at //'; }
centre() { local r; IFS=, read -r -a r <<<"$(rect "$1")"; echo "$(( (r[0] + r[2]) / 2 )) $(( (r[1] + r[3]) / 2 ))"; }
crop() { local r; IFS=, read -r -a r <<<"$1"; echo "$(( r[2] - r[0] ))x$(( r[3] - r[1] ))+${r[0]}+${r[1]}"; }
# click BUTTON: once the pop-up has logged its place (at rest, after the rows).
click() {
  local x y
  wait_log "scene_messages: $1 at" >/dev/null
  read -r x y <<<"$(centre "$1")"
  xdotool mousemove --window "$win" "$x" "$y" click 1
}

# rows_shown: until the frame with the rows last listed is on the screen.
rows_shown() { wait_log "scene_messages: rows on screen" "$(grep -c "scene_messages: [a-z]* tab, " "$log")"; }
click "button tab ask"
wait_log "scene_messages: ask tab, 2 rows"
box="$(rect "row 0 fbamy on, box")"
rows_shown
import -window "$win" "$work/ticked.ppm"
click "button all"
wait_log "scene_messages: acted on 2 rows"
# The account and token were taken: each request composed its table message.
wait_log "CloudTables: .* request insertion dropped (no transport)" 2
for id in fbamy fbbob; do
  grep -Eq "scene_messages: row [01] $id disabled 0[34]:[0-5][0-9]:[0-5][0-9]," "$log" ||
    { echo "no countdown for $id"; grep scene_messages "$log"; exit 1; }
done
# The ticked box and the greyed one differ on screen, and the greyed one has no green tick.
rows_shown
import -window "$win" "$work/disabled.ppm"
diff="$(compare -metric AE <(convert "$work/ticked.ppm" -crop "$(crop "$box")" png:-) \
  <(convert "$work/disabled.ppm" -crop "$(crop "$box")" png:-) null: 2>&1 || true)"
[[ "$diff" != 0 ]] || { echo "the acted row's box did not change"; exit 1; }
green() { convert "$1" -crop "$(crop "$box")" -format "%[fx:int(255*(mean.g-mean.r))]" info:; }
(( $(green "$work/ticked.ppm") > $(green "$work/disabled.ppm") )) || { echo "the box is not greyed"; exit 1; }

stop_game

# The timers of both ask requests (kind 1), and two ask requests counted.
"$scramble" -w -d "$save/players.txt" "$work/players.out"
for id in fbamy fbbob; do
  tr -d ' \r' <"$work/players.out" | grep -A4 '^<GameRequestTimer>' | tr '\n' ' ' |
    grep -Eq "Type=1 Time=[0-9]+ PlayerId=$id " ||
    { echo "no ask timer for $id"; cat "$work/players.out"; exit 1; }
done
"$scramble" "$save/statistics.txt" "$work/statistics.out"
tr -d ' \r\n\t' <"$work/statistics.out" | grep -q '"SentRequests":\[[0-9]*,2,' ||
  { echo "statistics do not count two ask requests"; cat "$work/statistics.out"; exit 1; }

# The token (or its signature) is in no log and no save, scrambled or not.
for f in "$save"/*; do
  [[ -f "$f" ]] || continue
  "$scramble" "$f" "$work/plain.out"
  "$scramble" -w -d "$f" "$work/wide.out" 2>/dev/null || : >"$work/wide.out"
  for text in "$f" "$work/plain.out" "$work/wide.out"; do
    if grep -aqF -e "$sig" -e "${sig%\%3D}" "$text"; then echo "the token is in $(basename "$f")"; exit 1; fi
  done
done
if grep -aqF "${sig%\%3D}" "$work/out.log"; then echo "the token is on stderr"; exit 1; fi
echo "e2e messages pop-up ok"
