#!/usr/bin/env bash
# Sound effects and music loops, synthesised from the recipes in data-src/sounds/.
# Inputs: src/sounds tool/soundgen/soundgen
set -euo pipefail
"$BUILD/tools/soundgen/soundgen" "$OUT" "$SRC"/sounds/*.recipe
