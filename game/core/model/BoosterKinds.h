#pragma once
// The booster kinds, one row each, in the order of their numbers. A booster's number is what the
// save files keep ("Booster<n>" of "settings.txt"), what the gameplay description's per-booster
// lists are indexed by, and what the events, tutorials and auto-tests carry; a row's place in the
// table is its number. Every booster count, name lookup and range check of the game reads this
// table (the booster stock, the text keys, the pictures, the boards' rules, the action buttons).
//
// Adding a booster: a row at the end, then its data (name and description in
// "data-src/files/strings/boosters.txt", pictures "booster<n>*.png" in "data-src/art/", its
// entries in the per-booster lists of "gameplay.desc"), and the board's case when its rule is new.
#include <array>
#include <cstdint>
#include <string_view>

// When the player spends it.
enum class BoosterUse : uint8_t {
  kBeforeLevel,  // chosen before a level; the level applies it as it starts
  kInGame,       // an action button of its board, applied while the level runs
};

// The board it is used on.
enum class BoosterBoard : uint8_t {
  kAny,  // the level applies it, whatever the board
  kMatch3,
  kAlchemy,
};

// What the board does with it.
enum class BoosterRule : uint8_t {
  kLightningsAtStart,  // lightnings placed at the start: the start lightning selector takes `startSelector`
  kExtraMovesAtStart,  // extra moves, or extra time on a timed level
  kWildcardsAtStart,   // wildcards placed at the start: the start wildcard selector takes `startSelector`
  kShuffle,            // the board reshuffles
  kAddLightning,       // one cell gets a cross lightning
  kSwapChips,          // two cells trade their chips
  kColorBomb,          // the free neighbours of one cell take its colour
  kSetWildcard,        // one cell becomes a wildcard
  kNextReaction,       // the alchemy board makes the hinted reaction
  kRestartLevel,       // the alchemy board starts its level again
};

struct BoosterKind {
  const char* key;      // its name in code and logs; the booster-use achievements' "Type" for the match-3 actions
  const char* nameKey;  // localised name
  const char* descKey;  // localised description
  const char* picture;  // base name of its pictures: ".png", "_hl.png", "_gray.png" and the optional "_time" looks
  BoosterUse use;
  BoosterBoard board;
  BoosterRule rule;
  int8_t targetCells;        // cells the player picks before it applies
  int8_t startSelector;      // the start rules' selector value; -1 for the others
  int8_t readyNotification;  // notification kind sent when a refill brings one back; -1 for none
  int8_t actionSound;        // the board's action sound as it applies; -1 for none
  bool videoOffer;           // one of the boosters the rewarded video before a level gives
};

namespace booster_kinds_detail {
using U = BoosterUse;
using B = BoosterBoard;
using R = BoosterRule;
}  // namespace booster_kinds_detail

// clang-format off
inline constexpr std::array<BoosterKind, 13> kBoosterKinds = [] {
  using namespace booster_kinds_detail;
  return std::array<BoosterKind, 13>{{
      // 0..2: before a level
      {"TwoLightningsAtStart", "booster_2lightnings_at_start_name", "booster_2lightnings_at_start_desc", "booster0",
       U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 1, -1, -1, false},
      {"ExtraMovesAtStart", "booster_5moves_at_start_name", "booster_5moves_at_start_desc", "booster1",
       U::kBeforeLevel, B::kAny, R::kExtraMovesAtStart, 0, -1, -1, -1, false},
      {"TwoWildcardsAtStart", "booster_2wildcards_at_start_name", "booster_2wildcards_at_start_desc", "booster2",
       U::kBeforeLevel, B::kAny, R::kWildcardsAtStart, 0, 1, -1, -1, false},
      // 3..7: the match-3 board's actions
      {"Shuffle", "ingame_action_shuffle_field_name", "ingame_action_shuffle_field_desc", "booster3",
       U::kInGame, B::kMatch3, R::kShuffle, 0, -1, 7, -1, false},
      {"AddLightning", "ingame_action_add_lightning_name", "ingame_action_add_lightning_desc", "booster4",
       U::kInGame, B::kMatch3, R::kAddLightning, 1, -1, 8, 1, false},
      {"SwapChips", "ingame_action_swap_chips_name", "ingame_action_swap_chips_desc", "booster5",
       U::kInGame, B::kMatch3, R::kSwapChips, 2, -1, 9, 2, false},
      {"ColorBomb", "ingame_action_color_bomb_name", "ingame_action_color_bomb_desc", "booster6",
       U::kInGame, B::kMatch3, R::kColorBomb, 1, -1, 10, 3, false},
      {"SetWildcard", "ingame_action_set_wildcard_name", "ingame_action_set_wildcard_desc", "booster7",
       U::kInGame, B::kMatch3, R::kSetWildcard, 1, -1, 11, 4, false},
      // 8, 9: the alchemy board's actions
      {"NextMove", "ingame_action_next_move_name", "ingame_action_next_move_desc", "booster8",
       U::kInGame, B::kAlchemy, R::kNextReaction, 0, -1, -1, -1, false},
      {"RestartLevel", "ingame_action_restart_level_name", "ingame_action_restart_level_desc", "booster9",
       U::kInGame, B::kAlchemy, R::kRestartLevel, 0, -1, -1, -1, false},
      // 10..12: before a level, the rewarded video's prizes
      {"OneLightningAtStart", "start_booster_1_lightning_name", "start_booster_1_lightning_desc", "booster10",
       U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 0, -1, -1, true},
      {"TwoLightningsAtStartByVideo", "start_booster_2_lightnings_name", "start_booster_2_lightnings_desc", "booster11",
       U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 1, -1, -1, true},
      {"ThreeLightningsAtStart", "start_booster_3_lightnings_name", "start_booster_3_lightnings_desc", "booster12",
       U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 2, -1, -1, true},
  }};
}();
// clang-format on

inline constexpr int kBoosterKindCount = (int)kBoosterKinds.size();
// The number past the last booster: "none" where a booster number is kept (a choice not made).
inline constexpr int kNoBooster = kBoosterKindCount;

constexpr bool IsBooster(int id) { return id >= 0 && id < kBoosterKindCount; }
// The row of a booster number; null for a number that is no booster.
constexpr const BoosterKind* FindBoosterKind(int id) { return IsBooster(id) ? &kBoosterKinds[(size_t)id] : nullptr; }
constexpr bool IsInGameBooster(int id) { return IsBooster(id) && kBoosterKinds[(size_t)id].use == BoosterUse::kInGame; }
constexpr bool HasBoosterRule(int id, BoosterRule rule) { return IsBooster(id) && kBoosterKinds[(size_t)id].rule == rule; }
// The number of the first booster with the rule; kNoBooster when none has it.
constexpr int FindBoosterByRule(BoosterRule rule) {
  for (int id = 0; id < kBoosterKindCount; ++id)
    if (kBoosterKinds[(size_t)id].rule == rule) return id;
  return kNoBooster;
}
// An in-game action of the board (alchemy or match-3).
constexpr bool IsBoardAction(int id, bool alchemy) {
  return IsInGameBooster(id) && kBoosterKinds[(size_t)id].board == (alchemy ? BoosterBoard::kAlchemy : BoosterBoard::kMatch3);
}
// The lowest and highest numbers of the in-game boosters (the action buttons run over them).
constexpr int FirstInGameBooster() {
  for (int id = 0; id < kBoosterKindCount; ++id)
    if (IsInGameBooster(id)) return id;
  return kNoBooster;
}
constexpr int LastInGameBooster() {
  for (int id = kBoosterKindCount - 1; id >= 0; --id)
    if (IsInGameBooster(id)) return id;
  return -1;
}
constexpr int CountVideoOfferBoosters() {
  int n = 0;
  for (const BoosterKind& k : kBoosterKinds) n += k.videoOffer;
  return n;
}
// The n-th (from 0) of the video's prizes; kNoBooster past the last.
constexpr int VideoOfferBooster(int n) {
  for (int id = 0; id < kBoosterKindCount; ++id)
    if (kBoosterKinds[(size_t)id].videoOffer && n-- == 0) return id;
  return kNoBooster;
}
// The booster that a booster-use achievement's "Type" names: a match-3 action's key; -1 for any
// other name.
constexpr int FindAchievementBoosterType(std::string_view name) {
  for (int id = 0; id < kBoosterKindCount; ++id)
    if (IsBoardAction(id, false) && name == kBoosterKinds[(size_t)id].key) return id;
  return -1;
}
