#!/usr/bin/env bash
# The real game over damaged and missing data, one case per copy of data/ (or of the save
# folder), all run side by side for a fixed number of frames (--frames): each must keep running
# and quit cleanly, or exit non-zero with its message, and its log must name what was wrong.
set -euo pipefail
source "$(dirname "$0")/common.sh"
take_args "$@"
[[ -n "${DISPLAY:-}" ]] || { echo "no display; run under xvfb-run"; exit 1; }
frames=300
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Overwrites bytes 16.. of a PNG: the signature stays, the chunks are junk.
garble() { printf '%0200d' 0 | dd of="$1" bs=1 seek=16 conv=notrunc status=none; }

# new_case NAME EXPECTED_EXIT: a run folder with a copy of data/, a save folder seeded with a
# windowed "settings.txt", and the executable linked beside a small Pebblequest.ini (small
# windows keep a dozen games on one display cheap); the case's own change follows.
printf 'FullScreen=0\n' > "$work/seed.txt"
declare -A expect_exit
new_case() {
  local name="$1"
  expect_exit[$name]="$2"
  mkdir -p "$work/$name/run" "$work/$name/bin" "$work/$name/save/Fernhollow/pebblequest"
  cp -r "$root/data" "$work/$name/run/data"
  ln "$exe" "$work/$name/bin/pebblequest" 2>/dev/null || cp "$exe" "$work/$name/bin/pebblequest"
  printf '[Window]\nWidth=400\nHeight=300\n' > "$work/$name/bin/Pebblequest.ini"
  data="$work/$name/run/data"
  save="$work/$name/save/Fernhollow/pebblequest"
  "$scramble" "$work/seed.txt" "$save/settings.txt"
}

new_case baseline 0
new_case no_data_folder 1;        rm -rf "$data"
new_case missing_shader 1;        rm "$data/shaders/default_fs.glsl"
new_case missing_strings 0;       rm "$data/strings/strings.txt"
new_case missing_music 0;         rm "$data/music_menu.ogg"
new_case missing_font 0;          rm "$data/fonts/pq_text.fnt"
new_case missing_font_list 1;     rm "$data/fonts/fonts.desc"
new_case missing_description 0;   rm "$data/desc/gameplay.desc"
new_case damaged_atlas_page 0;    garble "$data/ui_page.png"
new_case damaged_font_page 0;     garble "$data/fonts/pq_text_0.png"
new_case damaged_settings 0;      printf 'not\0settings\1\2' > "$save/settings.txt"
new_case settings_pipe 0;         rm "$save/settings.txt"; mkfifo "$save/settings.txt"
new_case long_ini_line 0;         { printf '[Window]\nWidth=400\n'; head -c 2000000 /dev/zero | tr '\0' x
                                    printf '\nHeight=300\n'; } > "$work/long_ini_line/bin/Pebblequest.ini"
new_case tiny_window 0;           printf '[Window]\nWidth=1\nHeight=1\n' > "$work/tiny_window/bin/Pebblequest.ini"
new_case no_display 1             # started without DISPLAY: no GL context, a failed start

# Each game quits by itself after its frames; the bound ends only one that hangs (a dozen games
# side by side on a slow, busy machine take minutes over their frames).
declare -A pids
began=$SECONDS
for name in "${!expect_exit[@]}"; do
  unset_display=()
  [[ $name == no_display ]] && unset_display=(-u DISPLAY -u WAYLAND_DISPLAY)
  spawn_game env -C "$work/$name/run" "${unset_display[@]}" XDG_DATA_HOME="$work/$name/save" timeout 300 \
     "$work/$name/bin/pebblequest" --frames "$frames" >"$work/$name/out.log" 2>&1
  pids[$name]=$pid
done

failed=0
fail() { echo "FAIL $1: $2"; echo "---- $1 output:"; tail -30 "$work/$1/out.log"; failed=1; }
has() { grep -qF -- "$2" "$work/$1/out.log"; }
count() { grep -cF -- "$2" "$work/$1/out.log" || true; }

for name in "${!expect_exit[@]}"; do
  pid="${pids[$name]}"
  await_game 330 "of its frames"
  status=$game_status
  [[ $status -eq ${expect_exit[$name]} ]] || fail "$name" "exit status $status, expected ${expect_exit[$name]}"
  if [[ ${expect_exit[$name]} -eq 0 ]]; then has "$name" "Quitting after $frames frames" || fail "$name" "did not run its frames"; fi
done

echo "the games ran for $((SECONDS - began)) s"

# The complete data set: nothing reported missing, and the log file starts with the run's facts.
log="$work/baseline/save/Fernhollow/pebblequest/logfile.log"
has baseline "no file" && fail baseline "the shipped data lacks a file"
has baseline "comics: entered" || fail baseline "loading did not finish within $frames frames"
head -4 "$log" | grep -q "^Pebblequest " || fail baseline "the log does not start with the version"
grep -q "^Data folder: $work/baseline/run/data$" "$log" || fail baseline "data folder not logged"
grep -q "^Save folder: $work/baseline/save/Fernhollow/pebblequest/$" "$log" || fail baseline "save folder not logged"
grep -q "^Video driver: " "$log" || fail baseline "video driver not logged"
grep -q "^Audio driver: " "$log" || fail baseline "audio driver not logged"

has no_data_folder "The game data was not found in $work/no_data_folder/run/data" || fail no_data_folder "no message"
has no_data_folder "tools/build-data.sh" || fail no_data_folder "the message does not say how to make the data"
has missing_shader '"default_fs.glsl"' || fail missing_shader "file not named"
has missing_shader 'shader "default" is missing' || fail missing_shader "consequence not said"
has missing_shader 'is damaged: "default_fs.glsl" is missing' || fail missing_shader "no damaged-data message"
has missing_font_list 'GameLoader: "fonts.desc" is missing; no text could be drawn' || fail missing_font_list "not logged"
has missing_font_list 'is damaged: "fonts.desc" is missing' || fail missing_font_list "no damaged-data message"
has missing_strings '"strings.txt"' || fail missing_strings "file not named"
has missing_strings "strings.txt not loaded; its texts show as their keys" || fail missing_strings "consequence not said"
has missing_music '"music_menu.ogg"' || fail missing_music "file not named"
has missing_font '"pq_text.fnt"' || fail missing_font "file not named"
has missing_description '"gameplay.desc"' || fail missing_description "file not named"
for name in missing_shader missing_strings missing_music missing_font missing_description; do
  # Named once per run, however often it is asked for.
  [[ $(grep -c "no file" "$work/$name/out.log") -eq $(grep "no file" "$work/$name/out.log" | sort -u | wc -l) ]] ||
    fail "$name" "a missing file is named more than once"
done
[[ $(count damaged_atlas_page "cannot decode ui_page.png") -eq 1 ]] || fail damaged_atlas_page "not logged exactly once"
[[ $(count damaged_font_page "cannot decode pq_text_0.png") -eq 1 ]] || fail damaged_font_page "not logged exactly once"
has damaged_settings "kept as settings.txt.bad" || fail damaged_settings "not said"
[[ -f "$work/damaged_settings/save/Fernhollow/pebblequest/settings.txt.bad" ]] || fail damaged_settings "no settings.txt.bad"
has settings_pipe "settings.txt is not a regular file" || fail settings_pipe "the pipe was not reported"
has long_ini_line "Pebblequest.ini: line 3 is longer than 4096 bytes; it is skipped, the rest of the file is read" ||
  fail long_ini_line "the long line was not said"
has long_ini_line "Pebblequest.ini size" && fail long_ini_line "the size around the long line was not read whole"
has tiny_window "below 320 x 240" || fail tiny_window "the small size was not reported"
has tiny_window "comics: entered" || fail tiny_window "loading did not finish"
has no_display "could not be" || fail no_display "the failed start was not said"

[[ $failed -eq 0 ]] || exit 1
echo "e2e damaged data ok (${#expect_exit[@]} cases)"
