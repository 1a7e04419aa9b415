#pragma once
// Two seeded random streams with the range of the classic rand(): 0..32767.
//  - the gameplay stream (GameRand): colour bag, refill, placements, board shuffles, hints, the
//    automatic player. A seed alone decides everything these do.
//  - the presentation stream (PresentationRand): sounds, idle animations, fall speeds,
//    decorations, effect jitter. Drawing and sound may draw from it freely without moving the
//    gameplay stream.
// Game arithmetic divides by 32767, so never use std::rand (glibc's range is larger).
#include <cstdint>
#include <utility>

constexpr int kGameRandMax = 32767;

class RandomStream {
 public:
  explicit RandomStream(uint64_t salt = 0) : salt_(salt) { Seed(1); }
  void Seed(uint32_t seed);
  int Next();  // 0..kGameRandMax
  // Uniform in [0, n); 0 for n <= 1.
  uint32_t Below(uint32_t n);

 private:
  uint64_t salt_;
  uint64_t state_ = 1;
};

RandomStream& GameplayRandom();
RandomStream& PresentationRandom();

int GameRand();
int PresentationRand();
// Seeds both streams (each from the seed and its own salt).
void GameSrand(uint32_t seed);
uint32_t GameRandSeed();  // the seed last set

// Fisher-Yates over [first, last) with one stream; the one shuffle of the game.
template <class It>
void ShuffleWith(It first, It last, RandomStream& stream) {
  for (auto n = last - first; n > 1; --n) {
    const auto j = (decltype(n))stream.Below((uint32_t)n);
    using std::swap;
    swap(first[n - 1], first[j]);
  }
}
