#!/usr/bin/env bash
# A returning player's save folder: two lives with the refill started two and a half periods ago,
# a Shuffle used up long ago whose refill level is completed, and damaged "players.txt" and
# "scores.txt". After loading and quitting, the settings hold the refilled lives with the start
# moved on by two periods and the Shuffle back; the log names every skipped entry, and each
# damaged file is either left as it was (its text sealed with the checksum line, as an older
# version's file is at its first read) or kept aside whole (NAME.bad) before what was read is saved.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"

desc="$root/data-src/files/desc/gameplay.desc"
value() { sed -n "s/^$1 = {\(.*\)}/\1/p" "$desc" | tr -d ' '; }
period="$(value LivesRefillTime)"
shuffle_minutes="$(value BoosterRefillTime | cut -d, -f4)"
shuffle_level="$(value BoosterRefillLevel | cut -d, -f4)"
now="$(date +%s)"
start=$((now - period * 5 / 2))
shuffle_start=$((now - shuffle_minutes * 60 * 3))
progress=""
for i in $(seq 1 12); do
  (( i <= shuffle_level )) && p=3 || { (( i == shuffle_level + 1 )) && p=1 || p=0; }
  progress+="${progress:+, }$p"
done

prepare_run "$scramble" "$root" "FullScreen=0
Money={ 0, 0, 2 }
<LevelPackProgress>
{
   Name=fern_hollow
   ProgressMain={ $progress }
}
<LivesRefillTimer>
{
   Time=$start
}
<BoosterHost>
{
   Booster3={ 0, 1, 0, $shuffle_start }
}"
printf '%s\n' '<Player>' '{' '   FirstName=Nobody' '}' '<UserPlayer>' '{' '   Id=fbme' '   FirstName=Me' \
  '   CurrentLevel=level007.lvl' '}' > "$work/players.plain"
"$scramble" -w "$work/players.plain" "$save/players.txt"
printf '%s\n' 'Scores={ ' 'level003.lvl,fbme,900, ' 'wreck, ' 'level004.lvl,fbme,1200 }' > "$work/scores.plain"
"$scramble" "$work/scores.plain" "$save/scores.txt"
sum() { md5sum <"$1" | cut -d' ' -f1; }
declare -A before=([players.txt]="$(sum "$save/players.txt")" [scores.txt]="$(sum "$save/scores.txt")")

log="$save/logfile.log"
SDL_AUDIODRIVER=dummy launch_game
wait_log ": entered"
stop_game

"$scramble" "$save/settings.txt" "$work/settings.plain"
fail() { echo "$1"; cat "$work/settings.plain"; cat "$save/logfile.log"; exit 1; }
grep -q "^Money={ 0, 0, 4, " "$work/settings.plain" || fail "lives are not 4"
grep -q "^   Time=$((start + 2 * period))$" "$work/settings.plain" || fail "refill start not two periods later"
grep -q "^   Booster3={ 1, 1, 0, 0 }$" "$work/settings.plain" || fail "the Shuffle is not back"
grep -q "players.txt: <Player> block without a usable id skipped" "$save/logfile.log" || fail "players.txt skip not logged"
grep -q "scores.txt: 'wreck' is no level file name, skipped" "$save/logfile.log" || fail "scores.txt skip not logged"
# The text of a save without its checksum line.
unsealed() { if [[ "$1" == players.txt ]]; then "$scramble" -w -d "$save/$1"; else "$scramble" "$save/$1"; fi | grep -v '^// crc32 '; }
declare -A plain=([players.txt]="$work/players.plain" [scores.txt]="$work/scores.plain")
for f in players.txt scores.txt; do
  [[ "$(sum "$save/$f")" == "${before[$f]}" ]] && continue
  [[ "$(unsealed "$f" | md5sum | cut -d' ' -f1)" == "$(sum "${plain[$f]}")" ]] && continue
  [[ -f "$save/$f.bad" && "$(sum "$save/$f.bad")" == "${before[$f]}" ]] || fail "$f was rewritten without its copy kept aside"
done
"$scramble" -w -d "$save/players.txt" | grep -q "Id=fbme" || fail "players.txt unreadable"
echo "e2e returning player ok"
