/*
 * Loads the shared gameplayParams from the gameplay description and answers the game's questions
 * from it: scores, bonus kinds, booster offers, idle animations, wheel and daily-bonus prices.
 * Loading reads each key through ParamReader into its matching field. The accessors then read the
 * lists by index, clamping or returning a default where an index falls outside. The per-level
 * selectors are set by ResetLevelStartSelectors and ApplyLevelBonusFlags. The reset puts the
 * selectors back, so flags applied before it are lost.
 */
#include "game/core/model/GameplayParams.h"

#include <algorithm>
#include <string>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/core/model/BoosterKinds.h"

// The one parameter set that all the accessors below read; loading writes into it key by key.
GameplayParams gameplayParams;

namespace {

// Forwards each key to the ScriptReader and adds two shapes it has no call for: one level pair and
// a flat list of pairs.
struct ParamReader {
  const ScriptReader& r;
  void Int(const char* key, int& v) { r.GetInt(key, v); }
  void Float(const char* key, float& v) { r.GetFloat(key, v); }
  void Ints(const char* key, std::vector<int>& v) { r.GetIntList(key, v); }
  void Floats(const char* key, std::vector<float>& v) { r.GetFloatList(key, v); }
  void Strings(const char* key, std::vector<std::string>& v) { r.GetStringList(key, v); }
  // Leaves v as it is when the key is not read or holds fewer than two numbers; numbers after the
  // second are ignored.
  void Pair(const char* key, LevelWithType& v) {
    std::vector<int> pair;
    if (!r.GetIntList(key, pair)) return;
    if (pair.size() < 2) {
      LogDebug("gameplay.desc: %s needs a level number and a level type; keeping %d, %d\n", key, v.level, v.type);
      return;
    }
    v = LevelWithType(pair[0], pair[1]);
  }
  void Pairs(const char* key, std::vector<LevelWithType>& v) {
    std::vector<int> list;
    if (!r.GetIntList(key, list)) return;
    // An odd count drops the last number rather than rejecting the list: {3, 1, 7, 2, 9} becomes
    // the pairs (3, 1) and (7, 2). An empty list never reaches back().
    if (list.size() % 2) {
      LogDebug("gameplay.desc: %s has an odd count; its last number %d is dropped\n", key, list.back());
      list.pop_back();
    }
    v.clear();
    for (size_t i = 0; i + 1 < list.size(); i += 2) v.emplace_back(list[i], list[i + 1]);
  }
};

// Gives -1 for an index outside the list, which the bonus and reward look-ups treat as no entry.
int EntryAt(const std::vector<int>& list, int index) {
  return index >= 0 && (size_t)index < list.size() ? list[index] : -1;
}

}  // namespace

void LoadGameplayParams(const ScriptReader& reader) {
  GameplayParams& g = gameplayParams;
  ParamReader p{reader};
  p.Ints("ScorePerTile", g.ScorePerTile);
  p.Float("SecondKindScoreMultiplier", g.SecondKindScoreMultiplier);
  p.Float("ExpertModeScoreMultiplier", g.ExpertModeScoreMultiplier);
  p.Floats("BonusRefill", g.BonusRefill);
  p.Ints("LightningBonus", g.LightningBonus);
  p.Ints("BombBonus", g.BombBonus);
  p.Ints("WildcardAtStart", g.WildcardAtStart);
  p.Ints("LightningAtStart", g.LightningAtStart);
  p.Ints("BombAtStart", g.BombAtStart);
  p.Float("EndLevelBonusTimeStep", g.EndLevelBonusTimeStep);
  p.Int("EndLevelBonusScoreStep", g.EndLevelBonusScoreStep);
  p.Int("BoosterOfferNumber", g.BoosterOfferNumber);
  p.Ints("BoosterPrice", g.BoosterPrice);
  p.Ints("BoosterNumberToBuy", g.BoosterNumberToBuy);
  p.Ints("BoosterUnlockLevel", g.BoosterUnlockLevel);
  p.Ints("BoosterEarlyUnlockPrice", g.BoosterEarlyUnlockPrice);
  p.Ints("BoosterRefillLevel", g.BoosterRefillLevel);
  p.Ints("BoosterRefillTime", g.BoosterRefillTime);
  p.Int("ExtraTimeInGamePrice", g.ExtraTimeInGamePrice);
  p.Int("ExtraTimeLevelFailedPrice", g.ExtraTimeLevelFailedPrice);
  p.Int("ExtraTimeValue", g.ExtraTimeValue);
  p.Int("ExtraMovesInGamePrice", g.ExtraMovesInGamePrice);
  p.Int("ExtraMovesLevelFailedPrice", g.ExtraMovesLevelFailedPrice);
  p.Int("ExtraMovesValue", g.ExtraMovesValue);
  p.Int("LivesMaxValue", g.LivesMaxValue);
  p.Int("LivesRefillTime", g.LivesRefillTime);
  p.Int("LivesFullRefillPrice", g.LivesFullRefillPrice);
  p.Float("RemotePushCooldown", g.RemotePushCooldown);
  p.Float("SendLifeRequestCooldown", g.SendLifeRequestCooldown);
  p.Float("AskLifeRequestCooldown", g.AskLifeRequestCooldown);
  p.Float("AskLifeWhenFullRequestCooldown", g.AskLifeWhenFullRequestCooldown);
  p.Float("SendBoosterRequestCooldown", g.SendBoosterRequestCooldown);
  p.Int("PlayerSleepTime", g.PlayerSleepTime);
  p.Strings("BoosterTutorialLevel", g.BoosterTutorialLevel);
  // The weights become running totals, so {5, 3, 2} is kept as {5, 8, 10}; the idle-animation pick
  // draws against these totals.
  if (reader.GetIntList("ChipIdleAnimationWeights", g.ChipIdleAnimationWeights))
    for (size_t i = 1; i < g.ChipIdleAnimationWeights.size(); ++i)
      g.ChipIdleAnimationWeights[i] += g.ChipIdleAnimationWeights[i - 1];
  p.Floats("InAppPrice", g.InAppPrice);
  p.Ints("InAppValue", g.InAppValue);
  p.Int("DiamondsUnlockedLevel", g.DiamondsUnlockedLevel);
  p.Int("LivesUnlockedLevel", g.LivesUnlockedLevel);
  p.Int("AlchemyLogUnlockedLevel", g.AlchemyLogUnlockedLevel);
  p.Int("EndLevelBonusScore", g.EndLevelBonusScore);
  p.Int("EndLevelBonusScoreAdd", g.EndLevelBonusScoreAdd);
  p.Pair("RateGameStartLevel", g.RateGameStartLevel);
  p.Int("RateGameFrequency", g.RateGameFrequency);
  p.Pair("SurveyGameStartLevel", g.SurveyGameStartLevel);
  p.Int("SurveyGameFrequency", g.SurveyGameFrequency);
  p.Int("SurveyGameReward", g.SurveyGameReward);
  p.Pair("FacebookConnectButtonStartLevel", g.FacebookConnectButtonStartLevel);
  p.Pair("FacebookConnectSceneStartLevel", g.FacebookConnectSceneStartLevel);
  p.Int("FacebookConnectSceneFrequency", g.FacebookConnectSceneFrequency);
  p.Int("FacebookConnectReward", g.FacebookConnectReward);
  p.Pair("TutorialStartLevel", g.TutorialStartLevel);
  p.Pair("TutorialCompleteLevel", g.TutorialCompleteLevel);
  p.Pair("FirstTimeLevelStartBoosterLevel", g.FirstTimeLevelStartBoosterLevel);
  p.Int("WheelSpinCost", g.WheelSpinCost);
  p.Int("WheelSpinCostIncPerSpin", g.WheelSpinCostIncPerSpin);
  p.Ints("WheelReward", g.WheelReward);
  p.Ints("DailyBonusSequenceType", g.DailyBonusSequenceType);
  p.Ints("DailyBonusSequenceNum", g.DailyBonusSequenceNum);
  p.Ints("DailyBonusBigRewardDay", g.DailyBonusBigRewardDay);
  p.Ints("DailyBonusBigRewardType", g.DailyBonusBigRewardType);
  p.Ints("DailyBonusBigRewardNum", g.DailyBonusBigRewardNum);
  p.Int("DailyBonusRestoreCost", g.DailyBonusRestoreCost);
  p.Int("DailyBonusRestoreIncPerDay", g.DailyBonusRestoreIncPerDay);
  p.Pair("DailyBonusStartLevel", g.DailyBonusStartLevel);
  p.Pair("RVCardsStartLevel", g.RVCardsStartLevel);
  p.Floats("RFM_R", g.RFM_R);
  p.Floats("RFM_F", g.RFM_F);
  p.Floats("RFM_M", g.RFM_M);
  p.Floats("RF_R", g.RF_R);
  p.Floats("RF_F", g.RF_F);
  p.Pairs("MapAutoOpenNextLevel", g.MapAutoOpenNextLevel);
  p.Ints("TotalPlayingTimeForAnalyticsEvent", g.TotalPlayingTimeForAnalyticsEvent);
  p.Pair("NotificationPermissionRequestAtLevel", g.NotificationPermissionRequestAtLevel);
  p.Int("NotificationPermissionRequestFrequency", g.NotificationPermissionRequestFrequency);
}

void LoadGameplayParams(const std::string& fileName) {
  std::string text;
  // A failed read is only logged; parsing still goes ahead on the text as read.
  if (!GetStore().ReadText(fileName, text, true)) LogDebug("LoadGameplayParams: %s not found\n", fileName.c_str());
  LoadGameplayParams(ScriptReader(text));
}

// Both put every field back to its built-in value, selectors included, by assigning a freshly
// built GameplayParams.
void FreeGameplayParams() { gameplayParams = GameplayParams{}; }
void ResetGameplayParams() { gameplayParams = GameplayParams{}; }

int GetScorePerTile(int i) {
  const std::vector<int>& list = gameplayParams.ScorePerTile;
  // An empty list gives 0, a negative index the first entry and an index past the end the last:
  // with {10, 20, 30}, i = 5 gives 30.
  if (list.empty() || i < 0) return list.empty() ? 0 : list.front();
  return (size_t)i < list.size() ? list[i] : list.back();
}

float GetBonusRefill(float x) {
  const std::vector<float>& list = gameplayParams.BonusRefill;
  float value = 0.0f;
  // The list is read as (threshold, value) pairs in rising order, and the value of the last pair
  // whose threshold is not above x wins. With {0, 1, 0.5, 2, 0.8, 3}, x = 0.6 gives 2 and a
  // negative x gives 0. An unpaired last number is ignored.
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    if (list[i] > x) break;
    value = list[i + 1];
  }
  return value;
}

int GetLightningBonusKind(int direction) {
  // The selector picks one LightningBonus entry. Entries 1 and 2 give 1 for directions 2 and 3 and
  // 2 for the others, and entry 3 gives 3. Any other entry, or a selector outside the list, gives
  // 0.
  const int entry = EntryAt(gameplayParams.LightningBonus, gameplayParams.LightningBonusSelector);
  if (entry == 1 || entry == 2) return direction == 2 || direction == 3 ? 1 : 2;
  if (entry == 3) return 3;
  return 0;
}

int GetBombBonusKind() {
  const int entry = EntryAt(gameplayParams.BombBonus, gameplayParams.BombBonusSelector);
  // Only entries 4 and 5 pass through; anything else, including a selector outside the list, gives
  // 0.
  return entry == 4 || entry == 5 ? entry : 0;
}

int GetBonusKindFor(int direction) {
  // Directions 0..3 ask the lightning rule; any other value, negative ones included, asks the bomb
  // rule.
  return direction >= 0 && direction <= 3 ? GetLightningBonusKind(direction) : GetBombBonusKind();
}

void ResetLevelStartSelectors() {
  // Only the selectors and LevelFactor return to their built-in values; the loaded lists stay.
  const GameplayParams builtIn;
  gameplayParams.LightningBonusSelector = builtIn.LightningBonusSelector;
  gameplayParams.BombBonusSelector = builtIn.BombBonusSelector;
  gameplayParams.WildcardAtStartSelector = builtIn.WildcardAtStartSelector;
  gameplayParams.BombAtStartSelector = builtIn.BombAtStartSelector;
  gameplayParams.LightningAtStartSelector = builtIn.LightningAtStartSelector;
  gameplayParams.LevelFactor = builtIn.LevelFactor;
}

void ApplyLevelBonusFlags(const std::vector<int>& flags) {
  // Each flag is a booster number. Numbers outside the table and rows with other rules are
  // skipped, and a later flag overrides an earlier one: {0, 12} leaves LightningAtStartSelector at
  // 2.
  for (int e : flags) {
    const BoosterKind* kind = FindBoosterKind(e);
    if (!kind) continue;
    if (kind->rule == BoosterRule::kLightningsAtStart) gameplayParams.LightningAtStartSelector = kind->startSelector;
    else if (kind->rule == BoosterRule::kWildcardsAtStart) gameplayParams.WildcardAtStartSelector = kind->startSelector;
  }
}

void GetBoosterOffers(int booster, std::vector<int>& prices, std::vector<int>& sizes) {
  if (!IsBooster(booster)) return;
  const GameplayParams& g = gameplayParams;
  // The price and size tables hold BoosterOfferNumber entries per booster, booster after booster:
  // with 3 offers, booster 2 reads entries 6, 7 and 8. Results are appended to what the vectors
  // held. Entries past a table's end are skipped, so the two outputs can differ in length.
  for (int k = 0; k < g.BoosterOfferNumber; ++k) {
    const size_t i = (size_t)booster * (size_t)g.BoosterOfferNumber + (size_t)k;
    if (i < g.BoosterPrice.size()) prices.push_back(g.BoosterPrice[i]);
    if (i < g.BoosterNumberToBuy.size()) sizes.push_back(g.BoosterNumberToBuy[i]);
  }
}

int ChipIdleAnimationFor(int r) {
  const std::vector<int>& sums = gameplayParams.ChipIdleAnimationWeights;
  for (size_t i = 0; i < sums.size(); ++i)
    if (sums[i] > r) return 9 + (int)i;
  return 9;
}

int PickChipIdleAnimation() {
  const std::vector<int>& sums = gameplayParams.ChipIdleAnimationWeights;
  // No weights (or only zeros): the first idle animation, never a division by zero.
  if (sums.empty() || sums.back() <= 0) return 9;
  return ChipIdleAnimationFor((int)PresentationRandom().Below((uint32_t)sums.back()));
}

int GetWheelSpinPrice(int spinsMade) {
  // No spins made costs 0. After that, each spin past the first adds the step: cost 100, step 50
  // and spinsMade 3 give 100 + 2 * 50 = 200.
  if (spinsMade <= 0) return 0;
  // Saturates: a long run of spins must not wrap round to a cheap or negative price.
  const int64_t price = (int64_t)gameplayParams.WheelSpinCost +
                        (int64_t)(spinsMade - 1) * (int64_t)gameplayParams.WheelSpinCostIncPerSpin;
  return (int)std::clamp<int64_t>(price, 0, INT32_MAX);
}

namespace {
int BigRewardIndex(int day) {
  const std::vector<int>& days = gameplayParams.DailyBonusBigRewardDay;
  // Finds the first index holding the day; the type and number lists are read at that same index.
  for (size_t i = 0; i < days.size(); ++i)
    if (days[i] == day) return (int)i;
  return -1;
}
}  // namespace

bool IsDailyBonusBigRewardDay(int day) { return BigRewardIndex(day) >= 0; }

int GetDailyBonusBigRewardType(int day) {
  const int i = BigRewardIndex(day);
  // An unlisted day, a missing entry in the parallel list or a negative value all give 0.
  return i >= 0 ? std::max(0, EntryAt(gameplayParams.DailyBonusBigRewardType, i)) : 0;
}

int GetDailyBonusBigRewardNum(int day) {
  const int i = BigRewardIndex(day);
  return i >= 0 ? std::max(0, EntryAt(gameplayParams.DailyBonusBigRewardNum, i)) : 0;
}

bool IsMapAutoOpenNextLevel(const LevelWithType& level) {
  // A linear search over the list using LevelWithType's ==.
  for (const LevelWithType& l : gameplayParams.MapAutoOpenNextLevel)
    if (l == level) return true;
  return false;
}

void NormaliseBonusCounts(const int counts[6], int out[6]) {
  // The rules run in order on the copy, each seeing the previous one's result: {2, 0, 0, 0, 1, 0}
  // first becomes a cross, and the cross with the bomb then becomes the big bomb alone.
  for (int i = 0; i < 6; ++i) out[i] = counts[i];
  // Two lightnings (or a cross already) make one cross.
  if (out[0] + out[1] + out[2] > 1 || out[3] >= 1) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
  }
  // Two bombs, or a bomb with any lightning, make the big bomb alone.
  if (out[4] > 1 || (out[4] >= 1 && out[0] + out[1] + out[2] + out[3] >= 1)) {
    for (int i = 0; i < 5; ++i) out[i] = 0;
    out[5] = 1;
  }
  // Two big bombs: a cross with the big bomb.
  if (out[5] > 1) {
    for (int i = 0; i < 6; ++i) out[i] = 0;
    out[3] = 1;
    out[5] = 1;
  }
}
