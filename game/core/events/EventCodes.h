#pragma once
// Codes carried by the game events.
#include <cstdint>

// In-game actions and boosters: ids 0-12 are the boosters (game/core/model/BoosterKinds.h), 13
// and 14 name two pictures, the rest are no boosters.
enum EventItem : int32_t {
  kItemRandomTexture = 13,
  kItemHeartTexture = 14,
  kItemExtraMovesInGame = 15,
  kItemExtraMovesAfterLevel = 16,
};

enum MoneySource : int32_t {
  kSourceInApp = 0,
  kSourceLevel = 1,
  kSourceTutorial = 2,
  kSourceDailyBonus = 3,
  kSourceAchievement = 4,
  kSourceWheel = 5,
  kSourceSurvey = 6,
  kSourceRVCards = 7,
  kSourceRVCardsForInstall = 8,
  kSourceFBConnect = 9,
  kSourceBonusFromServer = 10,
  kSourceFromFriend = 11,
  kSourceVideo = 12,
  kSourceTimer = 13,
  kSourceBuy = 14,
};

enum MoneySink : int32_t {
  kSinkBooster = 0,
  kSinkTutorial = 1,
  kSinkRefillLives = 2,
  kSinkWheelOfFortune = 3,
  kSinkDailyBonus = 4,
  kSinkLevel = 5,
};

enum RequestKind : int32_t {
  kRequestSendLife = 0,
  kRequestAskLife = 1,
  kRequestSendBooster = 2,
  kRequestNone = 3,  // a kind name the game does not know: no action
};

enum WheelPrize : int32_t {
  kPrizeNone = 0,
  kPrizeLife = 1,
  kPrizeDiamond1 = 2,
  kPrizeDiamond2 = 3,
  kPrizeMove1 = 4,
  kPrizeMove2 = 5,
  kPrizeMove1Booster1 = 6,
};

enum ResourceKind : int32_t {
  kResourceDiamonds = 0,
  kResourceLives = 2,
};

enum AdPlacement : int32_t {
  kPlacementStartBonus = 0,
  kPlacementAddLife = 1,
};

enum PurchaseKind : int32_t {
  kPurchaseRegular = 0,  // diamond shop
  kPurchaseOffer = 1,    // special offer
};

// Control ids the map reports for its own presses.
enum MapControlId : int32_t {
  kMapControlLevel = 4,
  kMapControlComics = 5,
};

// Scene id reported when no scene is current.
constexpr int32_t kNoSceneId = 32;
