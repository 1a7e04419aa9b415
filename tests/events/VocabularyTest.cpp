/*
 * Pins the spelling, order and count of the game's fixed name tables, constants and file names in
 * vocab, and of the effect name constants in vocab::fx. Each table is turned into strings and
 * compared whole, so an added, removed or moved entry fails as surely as a misspelt one.
 */
#include "game/core/vocab/Vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the C strings into std::string so EXPECT_EQ compares text rather than pointers and prints
// readable failures.
template <size_t N>
std::vector<std::string> Strings(const std::array<const char*, N>& a) {
  return std::vector<std::string>(a.begin(), a.end());
}

using V = std::vector<std::string>;

// Whole-table comparison checks the position of each name, not only that it is present.
TEST(VocabularyTest, NameTables) {
  EXPECT_EQ(Strings(vocab::NotificationNames),
            (V{"lives_full", "ping1", "ping2", "outscored", "daily_bonus1", "daily_bonus2",
               "daily_bonus3", "shuffle_ready", "add_lightning_ready", "swap_chips_ready",
               "color_bomb_ready", "set_wildcard_ready"}));
  EXPECT_EQ(Strings(vocab::RequestKindNames), (V{"sendlife", "asklife", "sendbooster"}));
  EXPECT_EQ(Strings(vocab::StatisticsKeys),
            (V{"Chains", "ChainsInARow", "Bonuses", "BonusesInChain", "ScorePerTurn",
               "ScorePerLevel", "TotalScore", "Obstacles", "InGameActions",
               "InGameActionsPerLevel", "MoneyEarned", "MoneySpent", "Boosters",
               "BoostersPerLevel", "FBConnected", "OutscoredFriends", "SentRequests",
               "AcceptedRequests"}));
  EXPECT_EQ(Strings(vocab::ChipAnimationNames),
            (V{"stand", "hint", "select_tap", "unselect_notap", "up_and_down", "unselect_tap",
               "break", "level_complete", "level_fail", "idle1", "idle2", "idle3", "idle4",
               "idle5", "idle6", "idle7"}));
  EXPECT_EQ(Strings(vocab::ObstacleAnimationNames),
            (V{"stand", "break", "idle1", "idle2", "idle3", "idle4"}));
  EXPECT_EQ(Strings(vocab::TileAnimationNames), (V{"idle", "break1"}));
  EXPECT_EQ(Strings(vocab::TileNeighbourSuffixes), (V{"", "_down", "_right", "_down_right"}));
  // The first two entries are both "idle", as the edge test checks.
  EXPECT_EQ(Strings(vocab::ElementAnimationNames),
            (V{"idle", "idle", "select", "scale_up", "scale_down", "noreaction",
               "congratulation_activate", "congratulation_active", "congratulation_deactivate",
               "complete", "interscene"}));
}

TEST(VocabularyTest, EdgeEntries) {
  // The first suffix leaves a name unchanged.
  EXPECT_EQ(std::string("idle") + vocab::TileNeighbourSuffixes[0], "idle");
  // The first two entries are separate pointers with equal text, so both are turned into strings
  // before comparing.
  EXPECT_EQ(std::string(vocab::ElementAnimationNames[0]), vocab::ElementAnimationNames[1]);
  EXPECT_EQ(std::string("notify_") + vocab::NotificationNames[0], "notify_lives_full");
}

TEST(VocabularyTest, ConstantsAndFileNames) {
  EXPECT_STREQ(vocab::kAlchemyLevelEnd, "AlchemyLevelEnd");
  // Four thresholds, rising from 50 to 95.
  EXPECT_EQ(vocab::kLevelProgressPercents, (std::array<int, 4>{50, 80, 90, 95}));
  EXPECT_STREQ(vocab::kAchievementDescFile, "ad.desc");
  EXPECT_STREQ(vocab::kAchievementProgressFile, "ap.txt");
  EXPECT_STREQ(vocab::kRFMFile, "rfm.txt");
  EXPECT_STREQ(vocab::kLevelFailSuffix, "_levelfail.lvl");
  EXPECT_STREQ(vocab::kSocialIdPrefix, "fb");
  EXPECT_STREQ(vocab::kOfflinePlayerId, "OfflinePlayerId");
  EXPECT_STREQ(vocab::kRequestTableName, "PQRequests");
  EXPECT_STREQ(vocab::kCloudQueryEquals, "%20eq%20");
  // No credentials are built in.
  EXPECT_TRUE(vocab::CloudTableAccountName().empty());
  EXPECT_TRUE(vocab::CloudTableAccessToken().empty());
}

// Both lists are in the same order, so each constant is checked against the string at its own
// position.
TEST(VocabularyTest, EffectNames) {
  using namespace vocab::fx;
  const V names = {kChipDefault, kChipDiamond, kChipDrop, kTilesSkeleton, kTilesFrontSkeleton,
                   kObstaclePrefix, kAlchemyElements, kReactionStart, kReactionStartFinal,
                   kElementCreate, kElementCreateFinal, kElementsBreak, kBreakNew, kBreakNew2,
                   kBreakEffect, kBombExplosion, kExplosionLine, kExplosionSmoke, kBoosterFx,
                   kBoosterEffect, kLocateBooster, kBooster, kIdle, kBombBirth, kBombFly,
                   kBombBoom, kDefaultSkin, kStarBirth, kStarBirth2, kEnergy, kStand, kDiamond,
                   kDiamondSkin, kBreakEffectFly, kShopDiamond, kShopDiamondFx,
                   kCompleteEffectActivate, kCompleteEffectActive, kCompleteEffectDeactivate,
                   kCharacterFire, kFailLevelAlchemy, kLoading, kWowEnter, kWowBoom, kMapFx,
                   kCloudsSuffix, kActive, kDeactivate, kAlchemyDecals, kAvatarActivate,
                   kAvatarActive, kLastLevel, kCharacterWater, kCharacterAir, kEndLevelFm,
                   kLevelWin, kFailLevelEnd, kFbConnect, kInviteFriends, kDropSlot,
                   kArrowSlotIdle, kChipConnectSprite, kMatch3DecalSprite,
                   kSelectPredictionSprite};
  // Several constants share text: kChipDefault, kDefaultSkin and kDiamondSkin are all "default",
  // and kChipDiamond and kDiamond are both "diamond".
  const V expected = {"default", "diamond", "drop", "tiles", "tilef", "obstacle_",
                      "alchemy_elements", "reaction_start", "reaction_start_final",
                      "element_create", "element_create_final", "elements_break", "break_new",
                      "break_new2", "break_effect", "bomb_explosion", "explosion_line",
                      "explosion_smoke", "booster_fx", "effect", "locate_booster", "booster",
                      "idle", "bomb_birth", "bomb_fly", "bomb_boom", "default", "star_birth",
                      "birth2", "energy", "stand", "diamond", "default", "break_effect_fly",
                      "shop_diamond", "shop_diamond_fx", "complete_effect_activate",
                      "complete_effect_active", "complete_effect_deactivate", "character_fire",
                      "fail_level_alchemy", "loading", "wow_enter", "wow_boom", "mapfx",
                      "_clouds", "active", "deactivate", "alchemy_decals", "avatar_activate",
                      "avatar_active", "last_level", "character_water", "character_air",
                      "end_level_fm", "level_win", "fail_levelend", "fbconnect",
                      "invite_friends", "drop1", "arrow_slot_idle", "chip_connect",
                      "match3_decal", "select_prediction"};
  EXPECT_EQ(names, expected);
}

}  // namespace
