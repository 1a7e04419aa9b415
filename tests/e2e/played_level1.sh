#!/usr/bin/env bash
# The played save several runs start from, made once per CTest run (the fixture e2e_played_level1):
# level 1 won from a windowed save past the first launch (see play_level1 in common.sh), kept in
# $PQ_E2E_SHARED/played_level1 for the runs that need it (kill_at_level_end.sh, saves_recover.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
[[ -n "${PQ_E2E_SHARED:-}" ]] || { echo "no PQ_E2E_SHARED folder to keep the played save in"; exit 1; }
prepare_run "$scramble" "$root" $'FullScreen=0\nFirstLaunch=0'
log="$save/logfile.log"
shared="$PQ_E2E_SHARED/played_level1"
rm -rf "$shared" "$shared.new"
play_level1 "$shared.new"
mv "$shared.new" "$shared"
echo "played save kept: $(ls "$shared/snapshots" | wc -l) snapshots"
