/*
 * Defines the name tables that the vocabulary header declares, plus two account strings kept as
 * function-local statics. The statics are built on the first call, so they exist whenever they are
 * first asked for. Each returns a reference that callers assign through.
 */
#include "game/core/vocab/Vocabulary.h"

namespace vocab {

// Each size is fixed in the declaration, so adding a name means changing both files. More
// initialisers than the size will not compile, and fewer leave null pointers at the end.
const std::array<const char*, 12> NotificationNames = {
    "lives_full",       "ping1",           "ping2",
    "outscored",        "daily_bonus1",    "daily_bonus2",
    "daily_bonus3",     "shuffle_ready",   "add_lightning_ready",
    "swap_chips_ready", "color_bomb_ready", "set_wildcard_ready",
};

const std::array<const char*, 3> RequestKindNames = {"sendlife", "asklife", "sendbooster"};

const std::array<const char*, 18> StatisticsKeys = {
    "Chains",        "ChainsInARow",     "Bonuses",         "BonusesInChain", "ScorePerTurn",
    "ScorePerLevel", "TotalScore",       "Obstacles",       "InGameActions",  "InGameActionsPerLevel",
    "MoneyEarned",   "MoneySpent",       "Boosters",        "BoostersPerLevel", "FBConnected",
    "OutscoredFriends", "SentRequests",  "AcceptedRequests",
};

const std::array<const char*, 16> ChipAnimationNames = {
    "stand", "hint",       "select_tap", "unselect_notap", "up_and_down", "unselect_tap",
    "break", "level_complete", "level_fail", "idle1",      "idle2",       "idle3",
    "idle4", "idle5",      "idle6",      "idle7",
};

const std::array<const char*, 6> ObstacleAnimationNames = {"stand", "break", "idle1",
                                                           "idle2", "idle3", "idle4"};

const std::array<const char*, 2> TileAnimationNames = {"idle", "break1"};
const std::array<const char*, 4> TileNeighbourSuffixes = {"", "_down", "_right", "_down_right"};

// Because states 0 and 1 both map to "idle", GetElementAnimationNames gives identical names for
// them.
const std::array<const char*, 11> ElementAnimationNames = {
    "idle",
    "idle",
    "select",
    "scale_up",
    "scale_down",
    "noreaction",
    "congratulation_activate",
    "congratulation_active",
    "congratulation_deactivate",
    "complete",
    "interscene",
};

// Stays empty until a caller assigns through the returned reference; every call returns the same
// object.
std::string& CloudTableAccountName() {
  static std::string name;
  return name;
}

std::string& CloudTableAccessToken() {
  static std::string token;
  return token;
}

}  // namespace vocab
