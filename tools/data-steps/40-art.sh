#!/usr/bin/env bash
# Pictures, the cursor and the texture atlas, rendered from the recipes in data-src/art/.
# The cursor stays at the top of the data folder: the window reads it by path, not through the store.
# Inputs: src/art tool/artgen/artgen
set -euo pipefail
tool="$BUILD/tools/artgen/artgen"
if [[ ! -x "$tool" ]]; then
  echo "40-art: $tool is missing (build the pq_data_tools target first)" >&2
  exit 1
fi
"$tool" "$OUT" "$SRC"/art/*.recipe
