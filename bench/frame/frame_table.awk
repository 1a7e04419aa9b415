# The table of bench/frame/frame_times.sh from a game log written with --log-frame-times:
#   awk -v limit=8 -f bench/frame/frame_table.awk logfile.log
# Phases start at the log lines below; each "Frame N:" line counts in the phase it falls in.
function phase(p) { if (p != cur) { cur = p; if (!(p in seen)) { seen[p] = 1; order[++np] = p } } }
/gamescene: entered/ { phase("start") }
/GameScene: board waiting/ && cur == "start" { phase("play") }
/GameScene: level ended/ { phase("level end") }
/scene_levelend: entered/ { phase("end scene") }
/loadingscene: entered/ && cur != "" { phase("loading") }
/mapscene: entered/ && cur != "" { phase("map") }
/scene_selectbooster: entered/ { phase("booster") }
/SelectBoosterScene: at rest on screen/ { phase("at rest") }
/^Frame [0-9]+:/ && cur != "" {
  cpu = $4 + 0; busy = $7 + 0; swap = $10 + 0
  n[cur]++; total++
  if (cpu > limit) { over[cur]++; if (cur != "at rest") overAll++ }
  # the three slowest by processor time, and the slowest by busy time
  for (i = 1; i <= 3; ++i) if (cpu > top[cur, i]) {
    for (j = 3; j > i; --j) { top[cur, j] = top[cur, j - 1]; tops[cur, j] = tops[cur, j - 1] }
    top[cur, i] = cpu; tops[cur, i] = sprintf("%.1f/%.1f/%.1f", cpu, busy, swap); break
  }
  if (busy > maxBusy[cur]) maxBusy[cur] = busy
  if (swap > maxSwap[cur]) maxSwap[cur] = swap
}
END {
  printf "%-10s %7s %9s %9s %9s  %s\n", "phase", "frames", "over 8ms", "max busy", "max swap", "slowest (cpu/busy/swap)"
  for (k = 1; k <= np; ++k) { p = order[k]
    s = ""; for (i = 1; i <= 3; ++i) if (tops[p, i] != "") s = s " " tops[p, i]
    printf "%-10s %7d %9d %9.1f %9.1f %s\n", p, n[p], over[p], maxBusy[p], maxSwap[p], s }
  printf "level start to the booster choice at rest: %d frames, %d over %d ms of frame-thread time\n", total - n["at rest"], overAll, limit
}
