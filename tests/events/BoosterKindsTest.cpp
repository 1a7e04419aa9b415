/*
 * Checks the booster table kBoosterKinds one index at a time: its text keys and picture name, then
 * its behaviour fields against a hand-written row per index. It also checks that the lookup
 * helpers and ranges give the answers those rows imply, and that the achievement name lookup
 * accepts exactly five keys. The static_asserts at the end make the build fail if the texture
 * counts elsewhere stop following kBoosterKindCount.
 */
#include "game/core/model/BoosterKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/events/EventCodes.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {

using U = BoosterUse;
using B = BoosterBoard;
using R = BoosterRule;

// The numbers keep their meaning: the save files, the gameplay description's per-booster lists,
// the tutorials and the events carry them.
TEST(BoosterKindsTest, EveryNumberKeepsItsKeysAndPicture) {
  // Indexed by booster number, so each stem's position is the number it belongs to; name and
  // description keys are the stem plus "_name" or "_desc", and the picture is "booster" plus the
  // number, e.g. "booster4".
  const std::vector<std::string> stems = {
      "booster_2lightnings_at_start", "booster_5moves_at_start",    "booster_2wildcards_at_start",
      "ingame_action_shuffle_field",  "ingame_action_add_lightning", "ingame_action_swap_chips",
      "ingame_action_color_bomb",     "ingame_action_set_wildcard", "ingame_action_next_move",
      "ingame_action_restart_level",  "start_booster_1_lightning",  "start_booster_2_lightnings",
      "start_booster_3_lightnings"};
  // Guards the loop below, which would read past stems if the table grew.
  ASSERT_EQ((size_t)kBoosterKindCount, stems.size());
  for (int id = 0; id < kBoosterKindCount; ++id) {
    const BoosterKind& k = kBoosterKinds[(size_t)id];
    EXPECT_EQ(k.nameKey, stems[(size_t)id] + "_name");
    EXPECT_EQ(k.descKey, stems[(size_t)id] + "_desc");
    EXPECT_EQ(k.picture, "booster" + std::to_string(id));
  }
}

TEST(BoosterKindsTest, EveryNumberKeepsWhatTheBoardDoes) {
  // One expected row per booster; cells, selector, notification and sound are compared with
  // targetCells, startSelector, readyNotification and actionSound.
  struct Row {
    U use;
    B board;
    R rule;
    int cells, selector, notification, sound;
    bool video;
  };
  // The last three rows share the rule kLightningsAtStart and differ only by selector 0, 1, 2, and
  // they are the only rows with a video offer.
  const Row rows[] = {
      {U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 1, -1, -1, false},
      {U::kBeforeLevel, B::kAny, R::kExtraMovesAtStart, 0, -1, -1, -1, false},
      {U::kBeforeLevel, B::kAny, R::kWildcardsAtStart, 0, 1, -1, -1, false},
      {U::kInGame, B::kMatch3, R::kShuffle, 0, -1, 7, -1, false},
      {U::kInGame, B::kMatch3, R::kAddLightning, 1, -1, 8, 1, false},
      {U::kInGame, B::kMatch3, R::kSwapChips, 2, -1, 9, 2, false},
      {U::kInGame, B::kMatch3, R::kColorBomb, 1, -1, 10, 3, false},
      {U::kInGame, B::kMatch3, R::kSetWildcard, 1, -1, 11, 4, false},
      {U::kInGame, B::kAlchemy, R::kNextReaction, 0, -1, -1, -1, false},
      {U::kInGame, B::kAlchemy, R::kRestartLevel, 0, -1, -1, -1, false},
      {U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 0, -1, -1, true},
      {U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 1, -1, -1, true},
      {U::kBeforeLevel, B::kAny, R::kLightningsAtStart, 0, 2, -1, -1, true},
  };
  ASSERT_EQ(std::size(rows), (size_t)kBoosterKindCount);
  for (int id = 0; id < kBoosterKindCount; ++id) {
    const BoosterKind& k = kBoosterKinds[(size_t)id];
    const Row& r = rows[id];
    EXPECT_TRUE(k.use == r.use && k.board == r.board && k.rule == r.rule) << id;
    EXPECT_EQ(k.targetCells, r.cells) << id;
    EXPECT_EQ(k.startSelector, r.selector) << id;
    EXPECT_EQ(k.readyNotification, r.notification) << id;
    EXPECT_EQ(k.actionSound, r.sound) << id;
    EXPECT_EQ(k.videoOffer, r.video) << id;
  }
}

TEST(BoosterKindsTest, LookupsAndRangesComeFromTheRows) {
  // Below range, one past the end, kNoBooster and a far value are all rejected by every lookup,
  // and FindBoosterKind gives nullptr.
  for (int id : {-1, kBoosterKindCount, kNoBooster, 99}) {
    EXPECT_FALSE(IsBooster(id)) << id;
    EXPECT_EQ(FindBoosterKind(id), nullptr) << id;
    EXPECT_FALSE(IsInGameBooster(id)) << id;
    EXPECT_FALSE(IsBoardAction(id, false) || IsBoardAction(id, true)) << id;
  }
  // Rows 3 through 9 are exactly the kInGame rows, so the in-game range is bounded by them.
  EXPECT_EQ(FirstInGameBooster(), 3);
  EXPECT_EQ(LastInGameBooster(), 9);
  std::vector<int> match3, alchemy, video;
  for (int id = 0; id < kBoosterKindCount; ++id) {
    // The flag picks the board: false gives the kMatch3 actions, true the kAlchemy ones.
    if (IsBoardAction(id, false)) match3.push_back(id);
    if (IsBoardAction(id, true)) alchemy.push_back(id);
  }
  for (int n = 0; n < CountVideoOfferBoosters(); ++n) video.push_back(VideoOfferBooster(n));
  EXPECT_EQ(match3, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(alchemy, (std::vector<int>{8, 9}));
  EXPECT_EQ(video, (std::vector<int>{10, 11, 12}));
  // Asking one past the last video-offer index gives kNoBooster, not a neighbouring row.
  EXPECT_EQ(VideoOfferBooster(CountVideoOfferBoosters()), kNoBooster);
  // Row 1 is the only kExtraMovesAtStart row.
  EXPECT_EQ(FindBoosterByRule(R::kExtraMovesAtStart), 1);
  EXPECT_TRUE(HasBoosterRule(9, R::kRestartLevel));
  EXPECT_FALSE(HasBoosterRule(kNoBooster, R::kRestartLevel));
}

// The booster-use achievements name the match-3 board's five actions, and only those.
TEST(BoosterKindsTest, AchievementTypesAreTheMatch3ActionKeys) {
  struct Case {
    const char* name;
    int type;
  };
  // The returned type equals the booster number, 3 to 7; a lower-case spelling, the alchemy keys,
  // a before-level key and the empty name all give -1.
  for (Case c : {Case{"Shuffle", 3}, Case{"AddLightning", 4}, Case{"SwapChips", 5}, Case{"ColorBomb", 6},
                 Case{"SetWildcard", 7}, Case{"shuffle", -1}, Case{"NextMove", -1}, Case{"RestartLevel", -1},
                 Case{"ExtraMovesAtStart", -1}, Case{"", -1}})
    EXPECT_EQ(FindAchievementBoosterType(c.name), c.type) << c.name;
  int named = 0;
  // Run over every row's key, so a sixth accepted key anywhere in the table would fail here.
  for (const BoosterKind& k : kBoosterKinds) named += FindAchievementBoosterType(k.key) >= 0;
  EXPECT_EQ(named, 5);
}

// Counts elsewhere derive from the table: the picture records run past the boosters over the two
// picture entries of the in-game item table.
static_assert(GameTextureHost::kBoosterRecordCount == kBoosterKindCount + 2);
// The random-item and heart textures take the two numbers just past the last booster.
static_assert(kItemRandomTexture == kBoosterKindCount && kItemHeartTexture == kBoosterKindCount + 1);

}  // namespace
