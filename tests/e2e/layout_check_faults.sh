#!/usr/bin/env bash
# The layout check on logs recorded from layouts that were wrong: it fails each with the fault
# named, and passes the same scenes as they are drawn now. No game runs.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/layout_check.py"
status=0

# expect_fault W H MESSAGE: the log on stdin fails the check with a line holding MESSAGE.
expect_fault() {
  local out
  if out="$(python3 "$check" "$1" "$2")"; then
    echo "passed, but should fail with: $3"; echo "$out"; status=1
  elif ! grep -qF -- "$3" <<<"$out"; then
    echo "failed without: $3"; echo "$out"; status=1
  fi
}
expect_pass() {
  local out
  out="$(python3 "$check" "$1" "$2")" || { echo "failed:"; echo "$out"; status=1; }
}

# The wheel's title above its ribbon (1920x1080): the text's control reached past the band.
expect_fault 1920 1080 "text rect_header at 749,66,1171,131 leaves the picture cmn_mount_ribbon" <<'LOG'
scene_wheel: entered
scene_wheel: text rect_header at 749,66,1171,131 in control 749,56,1171,141 size 53
scene_wheel: text rect_header on shape cmn_mount_ribbon at 644,74,1276,182
LOG
expect_pass 1920 1080 <<'LOG'
scene_wheel: entered
scene_wheel: text rect_header at 715,89,1205,165 in control 715,88,1205,165 size 61
scene_wheel: text rect_header on shape cmn_mount_ribbon at 644,74,1276,182
LOG

# A goal counter held at the size of six digits over its icon (1024x768): a "9" a fifth of the
# icon's height, though nothing stops it growing.
expect_fault 1024 768 "text goal1 is 12 px tall by 9 in its control 13,559,65,619: smaller than the fitting rule" <<'LOG'
scene_gamescene: entered
scene_gamescene: text goal1 at 34,583,43,595 in control 13,559,65,619 size 11
LOG
# The same counter a size larger is above the readable minimum: still too small for its icon.
expect_fault 1024 768 "smaller than the fitting rule" <<'LOG'
scene_gamescene: entered
scene_gamescene: text goal1 at 32,578,45,600 in control 13,559,65,619 size 17
LOG
# A long text held by the width, and a short one grown to the height, are as the rule draws them.
expect_pass 1920 1080 <<'LOG'
scene_fbconnect: entered
scene_fbconnect: text rect_desc_line1 at 658,538,1262,564 in control 658,522,1262,581 size 20
scene_gamescene: entered
scene_gamescene: text goal1 at 26,560,52,618 in control 13,559,65,619 size 40
LOG
[[ $status -eq 0 ]] && echo "layout check faults ok"
exit $status
