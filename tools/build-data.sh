#!/usr/bin/env bash
# Makes the game's data folder from data-src/ with the tools built in BUILD.
# Usage: tools/build-data.sh BUILD_DIR OUT_DIR
# Each step in tools/data-steps/ (run in name order) reads data-src/ and writes into $OUT. A step
# runs again only when its inputs changed: the files named on its "# Inputs:" line (src/... below
# data-src, tool/... below BUILD/tools, or absolute paths; without that line all of data-src and
# every tool), its own script and this one. Step results are kept in OUT_DIR.steps/; OUT_DIR is
# put together from them and replaced only when a step ran, or when a file in it was removed or
# changed since it was put together (damaged data).
set -euo pipefail
if [[ $# -ne 2 || "$1" == --help || "$1" == -h ]]; then
  echo "usage: tools/build-data.sh BUILD_DIR OUT_DIR"
  echo "Makes the data folder OUT_DIR from data-src/ with the tools built in BUILD_DIR/tools;"
  echo "each step of tools/data-steps/ runs again only when its inputs changed."
  [[ "${1:-}" == --help || "${1:-}" == -h ]] && exit 0
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD="$(cd "$1" && pwd)"
mkdir -p "$2"
final="$(cd "$2" && pwd)"
export SRC="$root/data-src"
export ROOT="$root"
cache="$final.steps"
mkdir -p "$cache"

# Hashes of the input files of one step, one line each (names included).
hash_inputs() {
  local step="$1" line token path
  line="$(grep -m1 '^# Inputs:' "$step" || true)"
  local -a paths=()
  if [[ -z "$line" ]]; then
    paths=("$SRC")
    while IFS= read -r -d '' path; do paths+=("$path"); done \
      < <(find "$BUILD/tools" -mindepth 2 -maxdepth 2 -type f -perm -u+x -print0 2>/dev/null)
  else
    for token in ${line#\# Inputs:}; do
      case "$token" in
        src/*) paths+=("$SRC/${token#src/}") ;;
        tool/*) paths+=("$BUILD/tools/${token#tool/}") ;;
        *) paths+=("$token") ;;
      esac
    done
  fi
  sha1sum "$step" "$0"
  for path in "${paths[@]}"; do
    if [[ -e "$path" ]]; then
      find "$path" -type f -print0 | sort -z | xargs -0 -r sha1sum
    else
      echo "absent $path"
    fi
  done
}

ran=0
stamps=""
for step in "$root"/tools/data-steps/*.sh; do
  [[ -e "$step" ]] || continue
  name="$(basename "$step" .sh)"
  stamp="$(hash_inputs "$step" | sha1sum | cut -d' ' -f1)"
  stamps+="$name $stamp"$'\n'
  if [[ -d "$cache/$name" && "$(cat "$cache/$name.stamp" 2>/dev/null)" == "$stamp" ]]; then
    continue
  fi
  rm -rf "$cache/$name" "$cache/$name.stamp"
  mkdir -p "$cache/$name"
  OUT="$cache/$name" bash "$step"
  echo "$stamp" > "$cache/$name.stamp"
  ran=1
done

# Every file of OUT_DIR with its hash, to find files removed, cut or changed since it was put together.
manifest() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha1sum); }

# $(...) drops trailing line breaks on both sides alike.
if [[ $ran -eq 0 && "$(cat "$cache/assembled" 2>/dev/null)" == "$(printf '%s' "$stamps")" && -n "$(ls -A "$final")" ]]; then
  if [[ "$(manifest "$final")" == "$(cat "$cache/manifest" 2>/dev/null)" ]]; then
    echo "data: up to date"
    exit 0
  fi
  echo "data: files in $final were removed or changed; putting it together again"
fi
tmp="$final.new"
rm -rf "$tmp"
mkdir -p "$tmp"
while read -r name _; do
  [[ -n "$name" ]] && cp -a "$cache/$name/." "$tmp/"
done <<<"$stamps"
# The data list: every file with its size and checksum (cksum), which the game checks the data
# against (a removed file is named at start-up, a changed text when it is read).
(cd "$tmp" && find . -type f ! -name files.list -print0 | sort -z | xargs -0 -r cksum) > "$tmp/files.list"
rm -rf "$final.old"
mv "$final" "$final.old"
mv "$tmp" "$final"
rm -rf "$final.old"
printf '%s' "$stamps" > "$cache/assembled"
manifest "$final" > "$cache/manifest"
