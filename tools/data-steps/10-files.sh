#!/usr/bin/env bash
# Generic data step: every file below data-src/files/ goes into $OUT, keeping its sub-folder
# (the store finds files by bare name, so folders only keep the sources tidy), in the form the
# game reads it:
#   scrambled (keyed XOR, tools/scramble):  every ".desc" except "autotests.desc" (descriptions
#     and scene layouts), ".colors", ".preload" lists, ".sprite" sprite files, ".lvl" levels,
#     their ".lvl_d" decal files and ".ani" animation lists;
#   UTF-16 LE with a BOM:  the localised strings "strings*.txt", "tutorial*.txt",
#     "boosters*.txt" and "alchemy*.txt", authored as UTF-8; "credits*.txt" likewise, with
#     CR LF line ends (not scrambled);
#   plain copies:  everything else (fonts, texture atlases and "textures.atlases", shader
#     sources, "autotests.desc", "credits.txt", images, ...).
# Two source files whose bare names differ only in letter case are an error.
# Inputs: src/files tool/scramble/scramble
set -euo pipefail
tool="$BUILD/tools/scramble/scramble"
src="$SRC/files"
[[ -d "$src" ]] || exit 0
if [[ ! -x "$tool" ]]; then
  echo "10-files: $tool is missing (build the pq_data_tools target first)" >&2
  exit 1
fi

dupes=$(find "$src" -type f ! -name '.*' -printf '%f\n' | tr 'A-Z' 'a-z' | sort | uniq -d)
if [[ -n "$dupes" ]]; then
  echo "10-files: bare file names used twice below $src:" >&2
  echo "$dupes" >&2
  exit 1
fi

while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  name="$(basename "$file")"
  lower="$(printf '%s' "$name" | tr 'A-Z' 'a-z')"
  dest="$OUT/$rel"
  mkdir -p "$(dirname "$dest")"
  case "$lower" in
    autotests.desc)
      cp "$file" "$dest" ;;
    *.desc | *.colors | *.preload | *.sprite | *.lvl | *.lvl_d | *.ani)
      "$tool" "$file" "$dest" ;;
    strings*.txt | tutorial*.txt | boosters*.txt | alchemy*.txt)
      "$tool" -w -p "$file" "$dest" ;;
    credits*.txt)
      # Read as wide text split at CR LF.
      sed 's/\r*$/\r/' "$file" > "$dest.crlf"
      "$tool" -w -p "$dest.crlf" "$dest"
      rm -f "$dest.crlf" ;;
    *)
      cp "$file" "$dest" ;;
  esac
done < <(find "$src" -type f ! -name '.*' -print0 | sort -z)
