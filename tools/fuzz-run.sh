#!/usr/bin/env bash
# Runs one libFuzzer target of the fuzz build (see tools/README.md):
#   tools/fuzz-run.sh NAME [SECONDS=600] [BUILD=build-fuzz]
# The corpus is BUILD/fuzz/NAME/corpus, seeded on the first run from data-src/, the built data/
# and tests/fuzz/seeds/ (plain text: the targets scramble what the game reads scrambled); crashes, leaks and hangs land in BUILD/fuzz/NAME/ and the run's log in
# BUILD/fuzz/NAME/log.txt; the summary printed at the end gives the executions (#N) and findings.
set -euo pipefail
if [[ $# -lt 1 || "$1" == --help || "$1" == -h ]]; then
  echo "usage: tools/fuzz-run.sh NAME [SECONDS=600] [BUILD=build-fuzz]"
  echo "Runs the libFuzzer target NAME of the fuzz build for SECONDS, seeding its corpus in"
  echo "BUILD/fuzz/NAME/ on the first run; prints the executions and the findings."
  [[ "${1:-}" == --help || "${1:-}" == -h ]] && exit 0
  exit 2
fi
cd "$(dirname "$0")/.."
name=$1
seconds=${2:-600}
build=${3:-build-fuzz}
exe=$(find "$build/tests" -type f -name "$name" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "no target $name in $build (cmake --build $build --target $name)" >&2; exit 1; }
out=$build/fuzz/$name
corpus=$out/corpus
mkdir -p "$corpus"

seed() {  # seed FILE... : copy the given files into the corpus (the first run only)
  local f
  for f in "$@"; do if [ -f "$f" ]; then cp "$f" "$corpus/$(basename "$f")"; fi; done
}
# Seeds for fuzz_desc: the selector byte (the reader's place in its table), then the file.
seed_desc() {
  local i=0 f
  for f in levelpacks gameplay offers animations obstacles crosspromo autotests elements reactions \
           alchemylevels bezier ad mapdecals maplevelicons comics; do
    printf "\\x$(printf %02x "$i")" | cat - "data-src/files/desc/$f.desc" > "$corpus/$f.desc"
    i=$((i + 1))
  done
}

if [ -z "$(ls -A "$corpus")" ]; then
  case $name in
    fuzz_text) seed data-src/files/desc/*.desc data-src/files/levels/*.lvl ;;
    fuzz_decode_png) seed $(ls -S -r data/*.png | head -n 40) ;;
    fuzz_decode_jpg) seed data/*.jpg ;;
    fuzz_decode_webp|fuzz_decode_pvr) ;;
    fuzz_skeletal_json|fuzz_skeletal_skeleton) seed data-src/test-skeletons/*.json $(ls -S -r data/skeletons/*.json | head -n 20) ;;
    fuzz_skeletal_atlas) seed data-src/test-skeletons/*.atlas data/skeletons/*.atlas ;;
    fuzz_level) seed data-src/files/levels/*.lvl ;;
    fuzz_decals) seed data-src/files/levels/*_d ;;
    fuzz_desc) seed_desc ;;
    *) seed tests/fuzz/seeds/"${name#fuzz_}"/* ;;
  esac
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Fork mode: a finding is saved and the run goes on, so every run lasts its full time.
"$exe" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$out/" "$corpus" >"$out/log.txt" 2>&1 || true
echo "$name: $(grep -E '^#[0-9]+: cov' "$out/log.txt" | tail -n 1)"
grep -E '^==[0-9]+==ERROR|^SUMMARY|runtime error' "$out/log.txt" | sort | uniq -c || true
echo "findings kept: $(ls "$out" | grep -cE '^(crash|leak|timeout|oom)-')"
