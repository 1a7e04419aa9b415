#!/usr/bin/env bash
# Makes the game's data folder from data-src/ with the tools built in BUILD.
# Usage: tools/build-data.sh BUILD_DIR OUT_DIR
# Each step in tools/data-steps/ (run in name order) reads data-src/ and writes into OUT.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD="$(cd "$1" && pwd)"
mkdir -p "$2"
export OUT="$(cd "$2" && pwd)"
export SRC="$root/data-src"
export ROOT="$root"
tmp="$OUT.new"
rm -rf "$tmp"
mkdir -p "$tmp"
export OUT="$tmp"
for step in "$root"/tools/data-steps/*.sh; do
  [[ -e "$step" ]] || continue
  bash "$step"
done
rm -rf "$2.old"
mv "$2" "$2.old"
mv "$tmp" "$2"
rm -rf "$2.old"
