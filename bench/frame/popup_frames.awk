# A pop-up's opening in a game log written with --log-frame-times (bench/frame/popup_open.sh):
#   awk -v trigger=LINE -v entered=LINE -v rest=LINE -f bench/frame/popup_frames.awk logfile.log
# The opening's frames run from the first after the trigger line (the tap, or the line of the code
# that opened it) to the one that shows the pop-up at rest (the first after the rest line). Prints
# the slowest of them (processor ms), the frame that entered the pop-up (the first after the
# entered line: its Enter and first draw), the frames before that one, those over `limit` ms, and
# the milliseconds from the trigger to the end of the entering frame's swap (each frame its busy and
# swap time, at least 1000/fps ms: the game paces its frames to the display's rate, 60 a second
# under Xvfb).
BEGIN { if (limit == "") limit = 8; if (fps == "") fps = 60 }
index($0, trigger) && !started { started = 1; next }
!started || done { next }
index($0, entered) && !entering && !entry { entering = 1; next }
index($0, rest) { resting = 1; next }
/^Frame [0-9]+:/ {
  cpu = $4 + 0; wall = $7 + $10
  if (!entryFound) latency += wall > 1000 / fps ? wall : 1000 / fps
  if (cpu > slowest) slowest = cpu
  if (cpu > limit) ++over
  if (entering) { entry = cpu; entering = 0; entryFound = 1 }
  else if (!entryFound) ++held
  if (resting) done = 1
}
END { printf "%.2f %.2f %d %d %.0f\n", slowest, entry, held, over, latency }
