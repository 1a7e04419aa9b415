#!/bin/sh
# Each tool prints its usage on --help, exits 0, and tools/README.md shows that usage: the first
# usage line (its words, spaces aside) stands in the guide, so a changed option is changed there too.
# Usage: tools_help.sh SOURCE_DIR TOOL...   (compiled tools by path, scripts of tools/ by name)
set -u
src=$1
shift
guide=$(tr -s ' \n' '  ' < "$src/tools/README.md")
faults=0
for tool in "$@"; do
  case "$tool" in
    /*) cmd=$tool ;;
    *) cmd=$src/tools/$tool ;;
  esac
  name=$(basename "$tool")
  if ! out=$("$cmd" --help 2>/dev/null); then
    echo "FAIL: $name --help exits $?"; faults=$((faults + 1)); continue
  fi
  first=$(printf '%s\n' "$out" | head -n 1)
  case "$first" in
    usage:*) ;;
    *) echo "FAIL: $name --help starts \"$first\", not its usage"; faults=$((faults + 1)); continue ;;
  esac
  # "usage: tools/NAME ARGS: what it does" -> "NAME ARGS"
  line=$(printf '%s\n' "$first" | sed -e 's/^usage: *//' -e 's/: .*//' -e 's|^tools/||' | tr -s ' ')
  case "$guide" in
    *"$line"*) ;;
    *) echo "FAIL: $name: \"$line\" is not in tools/README.md"; faults=$((faults + 1)) ;;
  esac
done
[ "$faults" -eq 0 ] && echo "$# tools print their usage, as tools/README.md shows it"
[ "$faults" -eq 0 ]
