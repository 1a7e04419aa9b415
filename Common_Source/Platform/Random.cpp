#include "Platform/Random.h"

namespace {
uint32_t g_seed = 1;
uint64_t g_state = 1;
}  // namespace

void GameSrand(uint32_t seed) {
  g_seed = seed;
  g_state = seed;
}

uint32_t GameRandSeed() { return g_seed; }

int GameRand() {
  // 64-bit LCG (Knuth's MMIX constants); the high bits are well mixed.
  g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
  return (int)((g_state >> 33) & kGameRandMax);
}
