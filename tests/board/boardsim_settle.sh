#!/bin/sh
# A real move through boardsim: the chain's cells go, the columns fall and refill, one seed prints
# one board; chains beside an obstacle wear it down over two moves. $1 boardsim, $2 source folder.
if [ -d "$2/data" ]; then source="--data $2/data"; else source="--plain $2/data-src/files"; fi
fail() { echo "$1"; exit 1; }

one=$("$1" $source --level level001 --seed 7 --step 16 --chain "6,0 6,1 6,2") || fail "$one"
two=$("$1" $source --level level001 --seed 7 --step 16 --chain "6,0 6,1 6,2") || fail "$two"
[ "$one" = "$two" ] || fail "two runs of one seed differ"
board() { echo "$1" | sed -n "/^moves used $2\$/,+7p" | tail -n 7; }
before=$(board "$one" 0)
after=$(board "$one" 1)
echo "$before"; echo; echo "$after"
# Columns 0-2 fell by one cell over the chain in the bottom row; the others stayed.
echo "$before" | awk -v after="$after" '
  BEGIN { n = split(after, a, "\n"); for (r = 1; r <= n; ++r) { split(a[r], w, " "); for (c = 1; c <= 7; ++c) cell[r, c] = w[c] } }
  { split($0, b, " "); for (c = 1; c <= 7; ++c) {
      if (c <= 3 && NR < 7 && b[c] != cell[NR + 1, c]) { print "column " c - 1 " did not fall at row " NR - 1; bad = 1 }
      if (c > 3 && b[c] != cell[NR, c]) { print "column " c - 1 " changed at row " NR - 1; bad = 1 } } }
  END { exit bad }' || exit 1

# A daemon with two hit points beside two chains. The second chain takes the chips that the first
# one's fall and a slide under the daemon put beside it. A second daemon far off keeps the goal open.
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cp "$2/data-src/files/desc/obstacles.desc" "$2/data-src/files/desc/gameplay.desc" "$dir/"
cat > "$dir/settletest.lvl" <<'LEVEL'
<Level>
{
 Mode = {5}
 Subset = {red, amber, green}
 FullMoves = {20}
 CompleteScore = {300}
 SilverScore = {600}
 GoldScore = {900}
 ShuffleColors = {0}
 BonusesOnFieldEnabled = {0}
 Field = {3 2 3 2 3 2 3f2
2 3 2 3 2 3 2
3 2 1 2 1 2 3
2 3 1 3 1 3 2
3 2 3 1 3 2 3
2 3 2 2f2 3 2 3
2 3 1 1 1 3 2}
}
LEVEL
out=$("$1" --plain "$dir" --level settletest --seed 3 --step 16 --chain "6,2 6,3 6,4" --chain "5,2 4,2 4,3") ||
  fail "$out"
echo "$out"
cell() { board "$out" "$1" | sed -n "$(($2 + 1))p" | cut -d' ' -f$(($3 + 1)); }
[ "$(cell 0 5 3)" = "2f2" ] || fail "start: $(cell 0 5 3)"
[ "$(cell 1 5 3)" = "2f1" ] || fail "after one chain: $(cell 1 5 3)"
[ "$(cell 1 6 3)" = "3" ] || fail "the hole under the daemon was not slid into: $(cell 1 6 3)"
[ "$(cell 2 5 3)" = "2" ] || fail "after two chains: $(cell 2 5 3)"
echo "$out" | grep -q "^playing after 2 moves" || fail "two moves were not played"
echo "1 passed, 0 failed"
