#!/bin/sh
# Level 1's first chain through boardsim: the opening, the intro, the move and the board.
# $1 boardsim, $2 source folder.
if [ -d "$2/data" ]; then source="--data $2/data"; else source="--plain $2/data-src/files"; fi
out=$("$1" $source --level level001 --seed 7 --step 16 --chain "6,0 6,1 6,2") || { echo "$out"; exit 1; }
echo "$out"
for want in "Opening -> Intro " "Intro -> IntroPass " "IntroPass -> IntroEnd " "IntroEnd -> WaitInput " \
            "WaitInput -> Resolve " "chain 1 (3 cells) accepted" "Resolve -> Settle " "Settle -> WaitInput " \
            "moves used 1"; do
  echo "$out" | grep -qF "$want" || { echo "missing: $want"; exit 1; }
done
rows=$(echo "$out" | sed -n '/^moves used 1$/,$p' | grep -cE '^([^ ]+ ){6}[^ ]+$')
[ "$rows" -eq 7 ] || { echo "board rows: $rows"; exit 1; }
# The standing after the move: moves of the limit, the score, the chain's three red chips in their
# goal part, the state.
echo "$out" | grep -qE '^moves 1/15  time [0-9.]+ s  score [0-9]+ \([0-3] stars?\)  goal goal_chipr 3/21, goal_chipa 0/21, goal_chipg 0/21  pending( [0-9]+){7} \(\+[0-9.]+\)  state WaitInput$' ||
  { echo "missing: the standing after move 1"; exit 1; }
# A start booster's wildcards land as the intro ends.
out=$("$1" $source --level level001 --seed 7 --step 16 --start-booster 2) || { echo "$out"; exit 1; }
wild=$(echo "$out" | sed -n '/^moves used 0$/,+7p' | tr ' ' '\n' | grep -c '^a$')
[ "$wild" -eq 2 ] || { echo "start wildcards: $wild"; exit 1; }
# Bad input: a message and exit 1.
for bad in "--level nosuchlevel" "--level level001 --chain 7,0" "--level level001 --bogus" \
           "--level level001 --start-booster 13" \
           "--level level001 --frames 10 --chain 6,0"; do
  if "$1" $source $bad >/dev/null 2>&1; then echo "accepted: $bad"; exit 1; fi
done
echo "1 passed, 0 failed"
