#pragma once
#include <cstdint>

// The game's one seeded random source, with the range of the classic rand(): 0..32767.
// Game arithmetic divides by 32767, so never use std::rand (glibc's range is larger).
constexpr int kGameRandMax = 32767;
int GameRand();
void GameSrand(uint32_t seed);
uint32_t GameRandSeed();  // the seed last set

// UniformRandomBitGenerator over the same source, for std::shuffle.
struct GameRandomEngine {
  using result_type = uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return kGameRandMax; }
  result_type operator()() { return (result_type)GameRand(); }
};
