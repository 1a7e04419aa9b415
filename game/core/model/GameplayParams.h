#pragma once
// Balance values from "gameplay.desc". Every field starts at its built-in value; a key missing
// from the file keeps it. Fields are named after their keys.
#include <string>
#include <vector>

#include "game/core/model/LevelWithType.h"

class ScriptReader;

struct GameplayParams {
  std::vector<int> ScorePerTile;
  float SecondKindScoreMultiplier = 1.0f;
  float ExpertModeScoreMultiplier = 1.0f;
  std::vector<float> BonusRefill;  // pairs: threshold, value
  std::vector<int> LightningBonus;
  std::vector<int> BombBonus;
  std::vector<int> WildcardAtStart;
  std::vector<int> LightningAtStart;
  std::vector<int> BombAtStart;
  float EndLevelBonusTimeStep = 2.0f;
  int EndLevelBonusScoreStep = 1000;
  int BoosterOfferNumber = 1;
  std::vector<int> BoosterPrice;
  std::vector<int> BoosterNumberToBuy;
  std::vector<int> BoosterUnlockLevel;
  std::vector<int> BoosterEarlyUnlockPrice;
  std::vector<int> BoosterRefillLevel;
  std::vector<int> BoosterRefillTime;
  int ExtraTimeInGamePrice = 100;
  int ExtraTimeLevelFailedPrice = 100;
  int ExtraTimeValue = 15;
  int ExtraMovesInGamePrice = 100;
  int ExtraMovesLevelFailedPrice = 100;
  int ExtraMovesValue = 5;
  int LivesMaxValue = 5;
  int LivesRefillTime = 3600;  // seconds per life
  int LivesFullRefillPrice = 100;
  float RemotePushCooldown = 4.0f;
  float SendLifeRequestCooldown = 1.0f;
  float AskLifeRequestCooldown = 2.0f;
  float AskLifeWhenFullRequestCooldown = 4.0f;
  float SendBoosterRequestCooldown = 1.0f;
  int PlayerSleepTime = 72;
  std::vector<std::string> BoosterTutorialLevel;
  std::vector<int> ChipIdleAnimationWeights;  // running sums once read
  std::vector<float> InAppPrice;
  std::vector<int> InAppValue;
  int DiamondsUnlockedLevel = 0;
  int LivesUnlockedLevel = 0;
  int AlchemyLogUnlockedLevel = 0;
  int EndLevelBonusScore = 0;
  int EndLevelBonusScoreAdd = 0;
  LevelWithType RateGameStartLevel{10, 0};
  int RateGameFrequency = 7;
  LevelWithType SurveyGameStartLevel{30, 0};
  int SurveyGameFrequency = 15;
  int SurveyGameReward = 15;
  LevelWithType FacebookConnectButtonStartLevel{3, 0};
  LevelWithType FacebookConnectSceneStartLevel{7, 0};
  int FacebookConnectSceneFrequency = 3;
  int FacebookConnectReward = 10;
  LevelWithType TutorialStartLevel{1, 0};
  LevelWithType TutorialCompleteLevel{6, 0};
  LevelWithType FirstTimeLevelStartBoosterLevel{8, 0};
  int WheelSpinCost = 5;
  int WheelSpinCostIncPerSpin = 3;
  std::vector<int> WheelReward;
  std::vector<int> DailyBonusSequenceType;
  std::vector<int> DailyBonusSequenceNum;
  std::vector<int> DailyBonusBigRewardDay;
  std::vector<int> DailyBonusBigRewardType;
  std::vector<int> DailyBonusBigRewardNum;
  int DailyBonusRestoreCost = 1;
  int DailyBonusRestoreIncPerDay = 1;
  LevelWithType DailyBonusStartLevel{6, 0};
  LevelWithType RVCardsStartLevel{6, 0};
  std::vector<float> RFM_R;
  std::vector<float> RFM_F;
  std::vector<float> RFM_M;
  std::vector<float> RF_R;
  std::vector<float> RF_F;
  std::vector<LevelWithType> MapAutoOpenNextLevel;
  std::vector<int> TotalPlayingTimeForAnalyticsEvent;  // minutes, ascending
  LevelWithType NotificationPermissionRequestAtLevel{-1, 0};
  int NotificationPermissionRequestFrequency = 0;

  // Set by the running level, not by the file: which entry of each rule list applies (-1 none),
  // and the factor on obstacle idle periods.
  int LightningBonusSelector = 0;
  int BombBonusSelector = 0;
  int WildcardAtStartSelector = -1;
  int BombAtStartSelector = -1;
  int LightningAtStartSelector = -1;
  float LevelFactor = 1.0f;
};
extern GameplayParams gameplayParams;

// Reads "gameplay.desc" through the store (a missing file keeps every built-in value).
void LoadGameplayParams(const std::string& fileName);
// Reads every key of a parsed file in table order.
void LoadGameplayParams(const ScriptReader& reader);
void FreeGameplayParams();
// Back to the built-in values (tests, globals).
void ResetGameplayParams();

// Score of the i-th destroyed tile of a chain: the last entry past the end, 0 with no list.
int GetScorePerTile(int i);
// Value of the last "BonusRefill" pair whose threshold is not above x; 0 below the first.
float GetBonusRefill(float x);
// Chain direction codes: 0 up, 1 down, 2 left, 3 right, 4..7 diagonals, 8 none.
int GetLightningBonusKind(int direction);
int GetBombBonusKind();
int GetBonusKindFor(int direction);
void ApplyLevelBonusFlags(const std::vector<int>& flags);
// The level-start values back to their built-ins before a level is chosen: the five rule
// selectors (0, 0, -1, -1, -1) and the obstacle period factor (1.0). A level file's
// "LightningBonusIdx" and the chosen start boosters set them again.
void ResetLevelStartSelectors();
void GetBoosterOffers(int booster, std::vector<int>& prices, std::vector<int>& sizes);
// 9 + index of the idle animation for a random number r below the weights' total.
int ChipIdleAnimationFor(int r);
int PickChipIdleAnimation();  // from the presentation stream
int GetWheelSpinPrice(int spinsMade);
bool IsDailyBonusBigRewardDay(int day);
int GetDailyBonusBigRewardType(int day);
int GetDailyBonusBigRewardNum(int day);
bool IsMapAutoOpenNextLevel(const LevelWithType& level);
// Keeps six bonus counts consistent (several lightnings make a cross, a bomb with anything makes
// the big bomb).
void NormaliseBonusCounts(const int counts[6], int out[6]);
