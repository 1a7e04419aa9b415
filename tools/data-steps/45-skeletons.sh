#!/usr/bin/env bash
# Skeletal animations rendered from the recipes in data-src/skeletons/: per recipe one page
# picture and its ".atlas", and one ".json" per skeleton, all in $OUT/skeletons/.
# Inputs: src/skeletons tool/skelgen/skelgen
set -euo pipefail
tool="$BUILD/tools/skelgen/skelgen"
if [[ ! -x "$tool" ]]; then
  echo "45-skeletons: $tool is missing (build the pq_data_tools target first)" >&2
  exit 1
fi
mkdir -p "$OUT/skeletons"
"$tool" "$OUT/skeletons" "$SRC"/skeletons/*.recipe
