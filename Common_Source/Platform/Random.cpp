#include "Platform/Random.h"

namespace {
uint32_t g_seed = 1;
}  // namespace

void RandomStream::Seed(uint32_t seed) {
  // The salt keeps the two streams apart under one seed.
  state_ = (uint64_t)seed ^ (salt_ * 0x9E3779B97F4A7C15ULL);
}

int RandomStream::Next() {
  // 64-bit LCG (Knuth's MMIX constants); the high bits are well mixed.
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  return (int)((state_ >> 33) & kGameRandMax);
}

uint32_t RandomStream::Below(uint32_t n) {
  if (n <= 1) return 0;
  const uint32_t wide = ((uint32_t)Next() << 15) | (uint32_t)Next();  // 30 bits
  return wide % n;
}

RandomStream& GameplayRandom() {
  static RandomStream stream(0);
  return stream;
}

RandomStream& PresentationRandom() {
  static RandomStream stream(1);
  return stream;
}

int GameRand() { return GameplayRandom().Next(); }
int PresentationRand() { return PresentationRandom().Next(); }

void GameSrand(uint32_t seed) {
  g_seed = seed;
  GameplayRandom().Seed(seed);
  PresentationRandom().Seed(seed);
}

uint32_t GameRandSeed() { return g_seed; }
