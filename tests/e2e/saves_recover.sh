#!/usr/bin/env bash
# A played save (level 1 won, quit from the map), then each save file damaged in three ways
# (missing, empty, cut, random bytes, a folder, a fifo, a dangling link, one bit of a tag or of a
# value), in three copies of the save that each hold every file with one of its damages, and the
# game started twice on each copy, to its loading screen and a quit: on both starts the player
# keeps the level's progress and stars, the diamonds, boosters and tutorials, the player's level,
# the best score, the statistics and the achievement progress. The first start names each damaged
# file, the second reads it cleanly and keeps no further copy of it. Started beside them: a save
# whose times are 3 days ahead (a clock set back) beside an older last good save keeps its progress
# and diamonds with nothing repaired; players.txt cut at a line end gets its friends back from its
# last good save; a damaged settings.txt beside a junk last good save is told as having no usable
# copy, nothing is taken from the junk, and the next start is quiet. Files no start saves again
# (scores.txt beside a junk last good save, players.txt beside a folder there), their checksum
# not matching, are kept aside once, on the first of three starts; the later two are quiet.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
fail() { echo "FAIL: $*"; failed=1; }
failed=0

# ---- The played save (played_level1) ----
played_level1 "$work/level1"
mv "$work/level1/save" "$work/played"

# kept FOLDER: what the player keeps of a save folder, one value a line.
kept() {
  local d="$1"
  "$scramble" "$d/settings.txt" "$work/k.txt" 2>/dev/null || : >"$work/k.txt"
  grep -E '^ *(Money|ProgressMain|TriesMain|Complete|Booster[0-9]+)=' "$work/k.txt" | sed 's/^ *//' |
    sed -E 's/^(Money=\{ [0-9]+,).*/\1/' || true
  "$scramble" -w -d "$d/players.txt" "$work/k.txt" 2>/dev/null || : >"$work/k.txt"
  grep -ao 'CurrentLevel=[a-z0-9.]*' "$work/k.txt" || true
  "$scramble" "$d/scores.txt" "$work/k.txt" 2>/dev/null || : >"$work/k.txt"
  grep -v '^// crc32' "$work/k.txt" | tr -d ' \n' || true
  echo
  "$scramble" "$d/statistics.txt" "$work/k.txt" 2>/dev/null || : >"$work/k.txt"
  # The counters a start and a quit from the map leave as they are.
  python3 -c '
import json, sys
text = open(sys.argv[1]).read().split("// crc32")[0]
try:
    stats = json.loads(text)
except ValueError:
    stats = {}
for key in sorted(stats):
    if not any(word in key for word in ("Session", "Time", "Day", "Sessions")):
        print(key, json.dumps(stats[key]))' "$work/k.txt"
  "$scramble" "$d/ap.txt" "$work/k.txt" 2>/dev/null || : >"$work/k.txt"
  grep -E '^ *(Id|Value|Triggered)=' "$work/k.txt" | tr -d ' ' || true
  if [[ -f "$work/played/alchemylog.txt" ]]; then
    "$scramble" "$d/alchemylog.txt" "$work/k.txt" 2>/dev/null || : >"$work/k.txt"
    grep -E '^Reactions=' "$work/k.txt" || true
  fi
}
kept "$work/played" >"$work/played.kept"
grep -q "ProgressMain={ [2-9]" "$work/played.kept" || { cat "$work/played.kept"; fail "level 1 not won in the played save"; exit 1; }
grep -q "CurrentLevel=level002" "$work/played.kept" || { cat "$work/played.kept"; fail "the player is not on level 2"; exit 1; }

# damage MODE FILE: one kind of damage; tag and value flip one bit of the scrambled bytes (the
# same bit of the text, the scrambling works byte by byte, or unit by unit for wide files).
damage() {
  local mode="$1" file="$2"
  case "$mode" in
    missing) rm "$file" ;;
    empty) : >"$file" ;;
    cut) truncate -s $(( $(stat -c %s "$file") / 2 )) "$file" ;;
    random) head -c "$(stat -c %s "$file")" /dev/urandom >"$file.r" && mv "$file.r" "$file" ;;
    folder) rm "$file"; mkdir -p "$file/inside" ;;
    fifo) rm "$file"; mkfifo "$file" ;;
    link) rm "$file"; ln -s "$file.nowhere" "$file" ;;
    tag | value)
      python3 - "$mode" "$file" <<'EOF'
import sys
mode, path = sys.argv[1], sys.argv[2]
key = b"Wr8;Pzqlm:bnTQ]vxoE'ukdAyh4417209386"
data = bytearray(open(path, "rb").read())
wide = data[:2] == b"\xff\xfe"
if wide:
    units = [data[i] | data[i + 1] << 8 for i in range(2, len(data) - 1, 2)]
    plain = "".join(chr(u ^ ((key[i % 36] * (i + 1) * 10) & 0xFFFF)) for i, u in enumerate(units))
else:
    plain = "".join(chr(b ^ key[i % 36]) for i, b in enumerate(data))
if mode == "tag":
    at = plain.find("<")
    at = at + 5 if at >= 0 else next(i for i, c in enumerate(plain) if c.isalpha())
    bit = 0x20
else:
    end = plain.rfind("// crc32")
    at = max(i for i, c in enumerate(plain[:end]) if c in "123456789")
    bit = 0x08
offset = 2 + 2 * at if wide else at
data[offset] ^= bit
open(path, "wb").write(bytes(data))
EOF
      ;;
  esac
}

# ---- Each file with three of the damages (each damage on two or three files), two starts ----
# Copy j damages file i with the damage (3i + j) mod 9: every file once in each copy.
files=(settings.txt players.txt scores.txt statistics.txt ap.txt rfm.txt)
[[ -f "$work/played/alchemylog.txt" ]] && files+=(alchemylog.txt)
modes=(missing empty cut random folder fifo link tag value)
copies=(0 1 2)
home_of() { echo "$work/copy_$1"; }
saves_of() { echo "$work/copy_$1/Fernhollow/pebblequest"; }
mode_of() { echo "${modes[$(( ($2 * 3 + $1) % ${#modes[@]} ))]}"; }

# start_one OUT HOME: one start on the save folder of HOME, its output in OUT, to the loading
# screen (every save read by then) and a quit (SIGTERM, which saves as a quit does); waits on the
# log file the game keeps in that folder (its output to a file comes in blocks).
start_one() {
  local out="$1" home="$2" log
  log="$home/Fernhollow/pebblequest/logfile.log"
  rm -f "$log"
  spawn_game env -C "$work/run" XDG_DATA_HOME="$home" "$exe" >"$out" 2>&1
  # Four minutes at most: six games start side by side (follow_log reads the log as it is
  # written, not in a poll a game every 50 ms that would take processor time from them).
  follow_log "loadingscene: entered" 1 240 || { echo "no loading screen"; kill_game; }
  signal_game TERM || true
  await_game 60 "of SIGTERM"
  grep -aq "loadingscene: entered" "$log" && return "$game_status"
  return 1
}
# start_all ROUND: one start of every copy, side by side; fails a copy whose start does not get to
# the loading screen or does not exit with status 0. Each start writes "COPY STATUS" into a pipe
# this shell reads, not a status a `wait` for its process id would have to find.
start_all() {
  local round="$1" j done copy status n=0
  local -A statuses=()
  [[ -p "$work/started" ]] || mkfifo "$work/started"
  exec {done}<>"$work/started"
  for j in "${copies[@]}" "${extras[@]}"; do
    (
      status=0
      ( start_one "$work/copy_$j.out$round" "$work/copy_$j" ) || status=$?  # an exit in it too
      echo "$j $status" >&"$done"
    ) &
    n=$((n + 1))
  done
  while (( n > 0 )) && read -r -t 600 copy status <&"$done"; do
    statuses[$copy]=$status
    n=$((n - 1))
  done
  exec {done}<&-
  for j in "${copies[@]}" "${extras[@]}"; do
    status="${statuses[$j]:-none}"
    if [[ "$status" != 0 ]]; then
      fail "copy $j: start $round exit status $status"
      # What the game said last, and its log's end: the start leaves nothing else behind.
      tail -n 20 "$work/copy_$j.out$round" 2>/dev/null || true
      tail -n 20 "$(saves_of "$j")/logfile.log" 2>/dev/null || true
    fi
  done
}

for j in "${copies[@]}"; do
  mkdir -p "$(home_of "$j")/Fernhollow"
  cp -a "$work/played" "$(saves_of "$j")"
  for i in "${!files[@]}"; do damage "$(mode_of "$j" "$i")" "$(saves_of "$j")/${files[$i]}"; done
done

# reseal FILE EDIT: the save's text changed by the Python expression EDIT (on `text`, without its
# checksum line) and sealed again with its checksum, as the game writes it.
reseal() {
  python3 - "$1" "$2" <<'EOF2'
import re, sys, time, zlib
path, edit = sys.argv[1], sys.argv[2]
key = b"Wr8;Pzqlm:bnTQ]vxoE'ukdAyh4417209386"
data = open(path, "rb").read()
wide = data[:2] == b"\xff\xfe"
def mask(i):
    return (key[i % 36] * (i + 1) * 10) & 0xFFFF if wide else key[i % 36]
if wide:
    units = [data[i] | data[i + 1] << 8 for i in range(2, len(data) - 1, 2)]
    text = "".join(chr(u ^ mask(i)) for i, u in enumerate(units))
else:
    text = "".join(chr(b ^ mask(i)) for i, b in enumerate(data))
text = re.sub(r"// crc32 [0-9a-f]{8}\n?$", "", text)
text = eval(edit)
crc = zlib.crc32(text.encode("utf-16-le" if wide else "latin-1"))
text += ("" if text.endswith("\n") else "\n") + "// crc32 %08x\n" % crc
if wide:
    out = bytearray(b"\xff\xfe")
    for i, c in enumerate(text):
        u = ord(c) ^ mask(i)
        out += bytes([u & 0xFF, u >> 8])
else:
    out = bytes(ord(c) ^ mask(i) for i, c in enumerate(text))
open(path, "wb").write(bytes(out))
EOF2
}

# ---- Four more saves, started with the copies: a clock set back, a cut at a line end, a junk
# last good copy, damage sealed once beside no usable last good copy ----
extras=(clock cut junk sealed)
for x in "${extras[@]}"; do mkdir -p "$work/copy_$x/Fernhollow" && cp -a "$work/played" "$(saves_of "$x")"; done
# Every saved time 3 days ahead of now (what the clock set back 3 days leaves), beside a last good
# save from before the level was won (no progress, no diamonds).
d="$(saves_of clock)"
for f in settings.txt rfm.txt; do
  reseal "$d/$f" 're.sub(r"\b1[5-9][0-9]{8}\b", lambda m: str(int(m.group()) + 3 * 86400), text)'
done
reseal "$d/settings.txt.prev" 're.sub(r"ProgressMain=\{[^}]*\}", "ProgressMain={ }", re.sub(r"Money=\{ [0-9]+", "Money={ 0", text))'
# Two friends in players.txt and its last good save; the file then cut right after the
# "<UserPlayer>" block, its checksum line and the friends gone.
d="$(saves_of cut)"
friends='"".join("<Player>\n{\n   Id=fb%d\n   FirstName=%s\n   CurrentLevel=level001.lvl\n}\n" % (i, n) for i, n in ((1, "Ash"), (2, "Birk")))'
reseal "$d/players.txt" "text + $friends"
cp "$d/players.txt" "$d/players.txt.prev"
python3 - "$d/players.txt" <<'EOF2'
import sys
path = sys.argv[1]
key = b"Wr8;Pzqlm:bnTQ]vxoE'ukdAyh4417209386"
data = open(path, "rb").read()
units = [data[i] | data[i + 1] << 8 for i in range(2, len(data) - 1, 2)]
text = "".join(chr(u ^ ((key[i % 36] * (i + 1) * 10) & 0xFFFF)) for i, u in enumerate(units))
cut = text.index("<Player>")
open(path, "wb").write(data[:2 + 2 * cut])
EOF2
# settings.txt damaged, its last good save random text (no checksum line, no NUL byte).
d="$(saves_of junk)"
damage random "$d/settings.txt"
cp "$d/settings.txt" "$work/junk.damaged"
head -c 600 /dev/urandom | base64 >"$work/junk.prev.plain"
"$scramble" "$work/junk.prev.plain" "$d/settings.txt.prev"
cp "$d/settings.txt.prev" "$work/junk.prev"
# scores.txt and players.txt whose checksum does not match (one value changed), beside a junk
# last good save and a folder where it belongs.
d="$(saves_of sealed)"
for f in scores.txt players.txt; do damage value "$d/$f"; done
head -c 300 /dev/urandom >"$d/scores.txt.prev"
rm "$d/players.txt.prev" && mkdir -p "$d/players.txt.prev/inside"
bads() { find "$1" -name "${2:-}*.bad*" | wc -l; }
# sealed_start ROUND: what a start of the sealed copy said and kept.
sealed_start() {
  local round="$1" home out f
  home="$(home_of sealed)"
  out="$home.out$round"
  for f in scores.txt players.txt; do
    if [[ $round == 1 ]]; then
      grep -aq "$f does not match its checksum; kept as $f.bad, what could be read is used" "$out" || { fail "sealed $f: not told"; grep -a "$f" "$out"; }
      (( $(bads "$home" "$f") == 2 )) || fail "sealed $f: not one copy of the file and one of its last good save"
    else
      ! grep -a "$f\(:\| \).*\(checksum\|kept as\|no usable copy\|is missing\|is damaged\)" "$out" || fail "sealed $f: start $round is not quiet"
      (( $(bads "$home" "$f") == 2 )) || fail "sealed $f: start $round kept another copy"
    fi
  done
  kept "$(saves_of sealed)" >"$home.kept$round"
  grep -q "ProgressMain={ [2-9]" "$home.kept$round" || fail "sealed: start $round loses the level's progress"
}
declare -A copied
for round in 1 2; do
  began=$SECONDS
  start_all "$round"
  echo "start $round of the three copies: $((SECONDS - began)) s"
  for j in "${copies[@]}"; do
    home="$(home_of "$j")"
    out="$home.out$round"
    kept "$(saves_of "$j")" >"$home.kept$round"
    diff "$work/played.kept" "$home.kept$round" >/dev/null || {
      fail "copy $j ($(for i in "${!files[@]}"; do printf '%s:%s ' "${files[$i]}" "$(mode_of "$j" "$i")"; done)): start $round does not keep what was played"
      diff "$work/played.kept" "$home.kept$round" || true
    }
    for i in "${!files[@]}"; do
      file="${files[$i]}"
      c="$file:$(mode_of "$j" "$i")"
      told="$(grep -a "\(^\|[^a-z]\)$file .*\(its last good save\|; read from $file.prev\)" "$out" || true)"
      if [[ $round == 1 ]]; then
        [[ -n "$told" ]] || { fail "$c: the first start does not name the damage"; grep -a "$file" "$out" | tail -5; }
        copied[$c]=$(bads "$home" "$file")
        echo "$c: ${told:-nothing told}"
      else
        [[ -z "$told" ]] || fail "$c: the second start repairs again: $told"
        (( $(bads "$home" "$file") == ${copied[$c]} )) || fail "$c: the second start kept another copy"
      fi
    done
    if [[ $round == 1 ]]; then
      copied[$j]=$(bads "$home")
    elif (( $(bads "$home") != ${copied[$j]} )); then
      fail "copy $j: the second start kept another copy"
    fi
  done

  # The clock set back: the progress and diamonds kept, the times read as now, nothing repaired.
  home="$(home_of clock)"
  kept "$(saves_of clock)" >"$home.kept$round"
  diff "$work/played.kept" "$home.kept$round" >/dev/null || { fail "clock set back: start $round loses what was played"; diff "$work/played.kept" "$home.kept$round" || true; }
  [[ $round == 2 ]] || grep -aq "settings.txt: InstallTime [0-9]* is ahead of now" "$home.out$round" || fail "clock set back: no line for the time ahead"
  ! grep -a "last good save\|out of range\|no usable copy" "$home.out$round" || fail "clock set back: start $round repairs"
  (( $(bads "$home") == 0 )) || fail "clock set back: a copy was kept aside"
  # players.txt cut at a line end: both friends back from its last good save, once.
  home="$(home_of cut)"
  "$scramble" -w -d "$(saves_of cut)/players.txt" "$work/cut.plain"
  for friend in Ash Birk; do grep -aq "FirstName=$friend" "$work/cut.plain" || fail "cut players.txt: start $round loses $friend"; done
  told="$(grep -a "players.txt is cut short; kept as players.txt.bad, its last good save players.txt.prev is used" "$home.out$round" || true)"
  if [[ $round == 1 ]]; then [[ -n "$told" ]] || fail "cut players.txt: not told"; else [[ -z "$told" ]] || fail "cut players.txt: told again"; fi
  # A junk last good save: said to be no usable copy, nothing taken from it, the damaged file
  # kept for a repair by hand, the next start quiet.
  home="$(home_of junk)"
  d="$(saves_of junk)"
  if [[ $round == 1 ]]; then
    grep -aq "settings.txt: no usable copy of it (settings.txt.prev is not a save)" "$home.out1" || fail "junk last good save: not told"
    cmp -s "$d/settings.txt.bad" "$work/junk.damaged" || fail "junk last good save: the damaged file is not kept"
    cmp -s "$d/settings.txt.prev.bad" "$work/junk.prev" || fail "junk last good save: the junk is not kept aside"
    [[ ! -e "$d/settings.txt.prev" ]] || fail "junk last good save: a last good save was sealed"
  else
    ! grep -a "settings.txt.*\(last good save\|no usable copy\|is missing\|kept as\)" "$home.out2" || fail "junk last good save: the second start is not quiet"
  fi
  ! grep -a "settings.txt.*last good save settings.txt.prev is used" "$home.out$round" || fail "junk last good save: taken as the last good save"
  sealed_start "$round"
done
# A third start of the sealed copy: still quiet.
start_one "$(home_of sealed).out3" "$(home_of sealed)" || fail "sealed: start 3 failed"
sealed_start 3

[[ $failed -eq 0 ]] || exit 1
echo "e2e saves recover ok (${#files[@]} files damaged three ways each, in three copies started twice)"
