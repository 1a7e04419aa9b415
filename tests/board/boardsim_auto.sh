#!/bin/sh
# The automatic player through boardsim: one line per run, each played to its end, and the same
# seed giving the same lines. $1 boardsim, $2 source folder.
if [ -d "$2/data" ]; then source="--data $2/data"; else source="--plain $2/data-src/files"; fi
out=$("$1" $source --auto --seed 3 --runs 2 --level level002 2>/dev/null) || { echo "$out"; exit 1; }
echo "$out"
[ "$(echo "$out" | wc -l)" -eq 2 ] || { echo "want 2 lines"; exit 1; }
echo "$out" | grep -qE '^level002 seed 3: (won|lost) frames [0-9]+ (WonDone|LostDone) \| ' || { echo "bad run 1"; exit 1; }
echo "$out" | grep -qE '^level002 seed 4: (won|lost) ' || { echo "bad run 2"; exit 1; }
again=$("$1" $source --auto --seed 3 --runs 2 --level level002 2>/dev/null)
[ "$out" = "$again" ] || { echo "same seed, other result:"; echo "$again"; exit 1; }
all=$("$1" $source --auto --seed 1 --all 2>/dev/null) || { echo "$all"; exit 1; }
[ "$(echo "$all" | grep -c ' seed 1: ')" -ge 20 ] || { echo "--all: $all"; exit 1; }
if "$1" $source --auto --seed 1 >/dev/null 2>&1; then echo "accepted --auto without a level"; exit 1; fi
if "$1" $source --auto --level level002 --frames 5 >/dev/null 2>&1; then echo "frame cap not reported"; exit 1; fi
echo "1 passed, 0 failed"
