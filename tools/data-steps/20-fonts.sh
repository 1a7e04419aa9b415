#!/usr/bin/env bash
# Bitmap fonts rendered from the Debian DejaVu faces by the recipe in data-src/fonts/: page images
# and font files go to $OUT/fonts/, the scrambled "fonts.desc" beside them.
# Inputs: src/fonts tool/fontgen/fontgen tool/scramble/scramble /usr/share/fonts/truetype/dejavu
set -euo pipefail
gen="$BUILD/tools/fontgen/fontgen"
scramble="$BUILD/tools/scramble/scramble"
for tool in "$gen" "$scramble"; do
  if [[ ! -x "$tool" ]]; then
    echo "20-fonts: $tool is missing (build the pq_data_tools target first)" >&2
    exit 1
  fi
done
mkdir -p "$OUT/fonts"
"$gen" "$OUT/fonts" "$SRC/fonts/fonts.recipe"
"$scramble" "$OUT/fonts/fonts.desc" "$OUT/fonts/fonts.desc.tmp"
mv "$OUT/fonts/fonts.desc.tmp" "$OUT/fonts/fonts.desc"
