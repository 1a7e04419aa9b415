#pragma once
#include <cstdint>
#include <string>

// A level key: number and type (0 level, 1 alchemy, 2 branch, 3 comics). {-1, 0} is "no level".
struct LevelWithType {
  int32_t level = -1;
  int32_t type = 0;

  LevelWithType() = default;
  LevelWithType(int32_t l, int32_t t) : level(l), type(t) {}

  // "level001", "alchemy012", "level042branch", "comics003".
  std::string ToString() const;
  static LevelWithType Parse(const std::string& text);
  // The number a player reads for it, on its mount and in its titles: "7", a branch's "7+".
  std::string Label() const;
  bool IsValid() const { return level >= 0; }
  bool operator==(const LevelWithType& o) const { return level == o.level && type == o.type; }
  bool operator!=(const LevelWithType& o) const { return !(*this == o); }
};
