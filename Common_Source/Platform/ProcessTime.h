#pragma once
// Milliseconds since the process started (its exec), for start-up diagnostics only: the kernel
// counts the start in scheduler ticks, so the reading is good to about 10 ms. Never for gameplay.
double MillisecondsSinceProcessStart();
// The calling thread's own processor time in milliseconds (diagnostics: frame times).
double ThreadCpuMilliseconds();
