#!/bin/sh
# tools/check-doc-links on small trees: each broken link or path is named with its file and line,
# and what is not a path (placeholders, options, save-folder names, build products) is let be.
set -eu
check=$1
tmp=$(mktemp -d "${TMPDIR:-.}/doc-links.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tmp/tools" "$tmp/docs" "$tmp/game/app"
: > "$tmp/tools/setup"
: > "$tmp/game/app/Main.cpp"
: > "$tmp/run"
cat > "$tmp/docs/guide.md" <<'MD'
# Guide

## The saves' promise
Run `tools/setup` and `./run`; `Main.cpp` and `app/Main.cpp` live under `game/`.
See [the README](../README.md), [saves](#the-saves-promise) and [top](../README.md#pebble).
Not paths: `game/scenes/ROOM/NAMEScene.cpp`, `--level KEY`, `logfile.log`, `build/game/pebblequest`,
`data/`, `https://HOST/x`, `PQField*.cpp`, `~/.local/share/Fernhollow/pebblequest/`, `/tmp/x`.

    tools/setup
    xvfb-run -a ./build/bench/render/bench_render
MD
printf '# Pebble\n\nSee [the guide](docs/guide.md).\n' > "$tmp/README.md"
out=$(python3 "$check" "$tmp") || fail "a sound tree was refused: $out"

# Each kind of fault, alone, is named with its place.
while IFS='|' read -r line expect; do
  printf '# Pebble\n\n%s\n' "$line" > "$tmp/README.md"
  if out=$(python3 "$check" "$tmp"); then fail "not caught: $line"; fi
  echo "$out" | grep -q "README.md:3: .*$expect" || fail "'$line' gave: $out"
done <<'CASES'
[gone](docs/gone.md)|no such file
[heading](docs/guide.md#no-such)|no such heading
Run `tools/nothing` first.|no such path
Read `game/app/Gone.cpp`.|no such path
See `Missing.cpp`.|no such path
Start `./walk` now.|no such path
CASES

# A broken path in a code block is named too.
printf '# Pebble\n\n```\ntools/nothing --help\n```\n' > "$tmp/README.md"
if out=$(python3 "$check" "$tmp"); then fail "code block not checked"; fi
echo "$out" | grep -q "README.md:4: \`tools/nothing\`" || fail "code block gave: $out"

# Build folders and Contrib are not read.
mkdir -p "$tmp/build/x" "$tmp/Contrib"
printf '[x](nothing.md)\n' > "$tmp/build/x/a.md"
printf '[x](nothing.md)\n' > "$tmp/Contrib/b.md"
printf '# Pebble\n' > "$tmp/README.md"
python3 "$check" "$tmp" > /dev/null || fail "read a build folder or Contrib"
echo "link check faults: all caught"
