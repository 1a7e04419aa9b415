// The wheel of fortune: its sectors and prices, the spin and stop buttons over the shipped
// skeleton, the prize table on a running board, and the drawn prize kept in "settings.txt"
// across a program that ends before the prize is given.
#include "../common/FieldProbe.h"
#include "game/scenes/popups/WheelOfFortuneScene.h"

#include <climits>
#include <memory>

#include "../common/ShippedData.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/TextureBinding.h"
#include "Engine/Texture/TextureHost.h"
#include "EconomyFixture.h"
#include "Platform/Folders.h"
#include "Platform/Random.h"
#include "game/board/Board.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/core/model/GameplayParams.h"
#include "game/effects/GameFXHost.h"
#include "game/meta/BoosterHost.h"
#include "../common/SilentFieldSeams.h"

namespace {

void FakeLoad(Texture* t) { t->glName = 7; }

class WheelTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    gameplayParams.WheelSpinCost = 5;
    gameplayParams.WheelSpinCostIncPerSpin = 3;
    gameplayParams.WheelReward = {1, 2, 3, 4, 5, 6, 0, 2};
    boosterHost = BoosterHost{};
    ResetScene();
    savedGame = SceneInSlot(SceneSlot::kGame);
    RegisterSceneSlot(SceneSlot::kGame, &game);
  }
  void TearDown() override {
    ResetScene();
    RegisterSceneSlot(SceneSlot::kGame, savedGame);
    SetCurrentField(nullptr);
    field.reset();
    FXHostInstance.DeleteAll();
    CurrentLevel = Level{};
    if (skeletonLoaded) {
      FreeAnimations();
      FreeAtlases();
      DestroyTextures();
      SetTextureLoader(nullptr);
      shipped.Remove();
    }
    EconomyFixture::TearDown();
  }
  void ResetScene() {
    wheel.Suspend();
    wheel.parent = nullptr;
    wheel.wheelAnimation = nullptr;
    wheel.spinning = wheel.stopping = wheel.prizeGiven = false;
    wheel.spins = 0;
    wheel.sectorStart = -1;
    wheel.sectors = {};
    WheelPendingPrize() = 0;
  }
  // The shipped "scene_wheel" skeleton, on pages that load without a device.
  bool LoadShippedWheel() {
    shipped = ShippedData::Locate();
    if (shipped.folder.empty()) return false;
    DataFolder() = shipped.folder;
    GetStore().Init();
    SetTextureLoader(&FakeLoad);
    RegisterTexture("wheel.png");
    LoadAtlas("wheel");
    LoadAnimationVariant("scene_wheel", "wheel", "_h", 0.5f);
    LoadAnimationVariant("scene_wheel", "wheel", "_v", 0.5f);
    skeletonLoaded = true;
    return true;
  }
  // Frames of the animations and the wheel's own update.
  void Run(float ms) {
    for (float t = 0; t < ms; t += 16) {
      UpdateAnimations(16);
      wheel.Update();
    }
  }
  void StartBoard(int moves) {
    const std::string rows =
        "2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n2 3 2 3 2 3 1\n1 1 1 3 2 1 2";
    const std::string text = "<Level>\n{\n Mode = {0}\n Subset = {red, amber, green}\n FullMoves = {" +
                             std::to_string(moves) +
                             "}\n CompleteScore = {300}\n SilverScore = {600}\n GoldScore = {900}\n ShuffleColors = {0}\n"
                             " Field = {" + rows + "}\n}\n";
    HeadlessStart start;
    start.fastMode = true;
    start.tutorial = &tutorial;
    start.events = &events;
    field = StartHeadlessLevel(text, start);
    ASSERT_NE(field, nullptr);
  }

  WheelOfFortuneScene& wheel = GetWheelOfFortuneScene();
  PlainScene game{"stand-in game"};
  BaseScene* savedGame = nullptr;
  NullFieldTutorial tutorial;
  SilentFieldEvents events;
  std::unique_ptr<PQField> field;
  ShippedData shipped;
  bool skeletonLoaded = false;
};

TEST_F(WheelTest, SectorsRotateTheRewardsAndKindSixWaitsForTheLightningBooster) {
  struct Case {
    std::vector<int> rewards;
    int start;
    bool unlocked;
    WheelSectors sectors;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6, 0, 2}, 0, true, {1, 2, 3, 4, 5, 6, 0, 2}},
      {{1, 2, 3, 4, 5, 6, 0, 2}, 3, true, {4, 5, 6, 0, 2, 1, 2, 3}},
      {{1, 2, 3, 4, 5, 6, 0, 2}, 3, false, {4, 5, 4, 0, 2, 1, 2, 3}},
      {{1, 2, 3, 4, 5, 6, 0, 2}, -1, true, {2, 1, 2, 3, 4, 5, 6, 0}},
      {{5, 6}, 1, true, {6, 0, 0, 0, 0, 0, 0, 5}},  // a short list: the missing sectors give nothing
      {{}, 4, true, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FillWheelSectors(c.rewards, c.start, c.unlocked), c.sectors) << c.start;

  // The scene draws its start from the gameplay stream; booster 10 unlocks by its level.
  GameSrand(42);
  const int expected = GameRand() % 8;
  GameSrand(42);
  wheel.FillSectors();
  EXPECT_EQ(wheel.sectorStart, expected);
  EXPECT_EQ(wheel.sectors[0], gameplayParams.WheelReward[(size_t)expected] == 6 ? 4 : gameplayParams.WheelReward[(size_t)expected]);
  gameplayParams.BoosterUnlockLevel.assign(10, 1);  // no entry for booster 10: locked for good
  boosterHost.boosters[10].unlocked = false;
  gameplayParams.WheelReward.assign(8, 6);
  wheel.FillSectors();
  EXPECT_EQ(wheel.sectors[0], 4);
  boosterHost.boosters[10].unlocked = true;
  wheel.FillSectors();
  EXPECT_EQ(wheel.sectors[0], 6);
}

TEST_F(WheelTest, PricesStartFreeGrowPerSpinAndSaturate) {
  struct Case {
    int spins;
    int price;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 5}, Case{2, 8}, Case{3, 11}, Case{INT_MAX, INT32_MAX}})
    EXPECT_EQ(GetWheelSpinPrice(c.spins), c.price) << c.spins;
}

TEST_F(WheelTest, PreSpinFreeStopPaidSpinAndIgnoredPress) {
  if (!LoadShippedWheel()) GTEST_SKIP() << "no shipped data: " << shipped.error;
  gameplayParams.WheelReward.assign(8, kPrizeDiamond1);
  SetMoney(4, 0, 5);
  ShowOver(wheel, map);

  wheel.PrepareForOffer();  // no spin yet: the wheel already turns
  ASSERT_NE(wheel.wheelAnimation, nullptr);
  EXPECT_TRUE(wheel.spinning);
  EXPECT_EQ(wheel.wheelAnimation->GetAnimationName(), "rotate_loop");

  ClearLog();
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kStopped);  // the free stop
  EXPECT_TRUE(wheel.stopping);
  EXPECT_EQ(wheel.spins, 1);
  EXPECT_EQ(wheel.wheelAnimation->GetAnimationName(), "rotate_end");
  EXPECT_NE(ReadPlain("settings.txt").find("PendingPrize=2"), std::string::npos);
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kIgnored);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 4);
  EXPECT_EQ(Events()[0].rfind("WheelSpin price=0 prize=2", 0), 0u);

  Run(2100);  // "rotate_end" runs out: the diamond, the block gone in the same save
  EXPECT_FALSE(wheel.spinning || wheel.stopping);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 5);
  EXPECT_EQ(SettingsStore::Money[4], 1);
  EXPECT_EQ(ReadPlain("settings.txt").find("WheelOfFortune"), std::string::npos);

  SettingsStore::Money[kMoneyFirst] = 4;  // the next spin costs 5
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kShopOpened);
  EXPECT_EQ(pendingScene, &shop);
  EXPECT_EQ(shop.parent, &wheel);
  EXPECT_FALSE(wheel.spinning);

  SetMoney(3, 4, 5);
  ShowOver(wheel, map);
  ClearLog();
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kStarted);
  EXPECT_TRUE(wheel.spinning);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0);
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], 2);
  EXPECT_NE(ReadPlain("settings.txt").find("PendingPrize=2"), std::string::npos);  // in the payment's save
  EXPECT_EQ(Events()[0].rfind("ResourceSpent 3 2 sink=3", 0), 0u);
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kStopped);
  Run(2100);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 1);
  EXPECT_EQ(wheel.NextSpinPrice(), 8);
}

TEST_F(WheelTest, WithoutTheRunOutThePrizeComesAtOnce) {
  // No skeleton at all: a paid spin still ends with its prize.
  gameplayParams.WheelReward.assign(8, kPrizeLife);
  SetMoney(0, 0, 5);
  ShowOver(wheel, map);
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kStarted);  // the first spin is free
  EXPECT_EQ(wheel.PressSpin(), WheelOfFortuneScene::SpinResult::kStopped);
  EXPECT_FALSE(wheel.stopping);
  EXPECT_EQ(Lives, 6);  // above the maximum
  EXPECT_EQ(SettingsStore::Money[3], 1);
  EXPECT_EQ(WheelPendingPrize(), 0);
}

TEST_F(WheelTest, PrizeTableOnARunningBoard) {
  struct Case {
    int32_t kind;
    bool timed;
    int32_t lives, diamonds;       // after, from 5 lives and 0 diamonds
    int32_t moveLimit;             // after, from 20
    float timeLimit, elapsed;      // after, from 60 s with 75 s used (a timed level)
    bool levelPrize;
  };
  const Case cases[] = {
      {kPrizeLife, false, 6, 0, 20, 0, 0, false},
      {kPrizeDiamond1, false, 5, 1, 20, 0, 0, false},
      {kPrizeDiamond2, false, 5, 2, 20, 0, 0, false},
      {kPrizeMove1, false, 5, 0, 21, 0, 0, true},
      {kPrizeMove2, false, 5, 0, 22, 0, 0, true},
      {kPrizeMove1Booster1, false, 5, 0, 21, 0, 0, true},
      {kPrizeMove2, true, 5, 0, 0, 62, 60, true},  // the used time is clamped to the limit first
      {0, false, 5, 0, 20, 0, 0, false},
      {7, false, 5, 0, 20, 0, 0, false},
  };
  for (const Case& c : cases) {
    StartBoard(20);
    if (c.timed) {
      CurrentLevel.moveLimit = 0;
      CurrentLevel.timeLimit = 60;
      CurrentLevel.elapsedTime = 75;
    }
    Probe(*field).state = kStateEndCheck;
    Probe(*field).endBonusRunning = true;
    SetMoney(0, 0, 5);
    statistics = Statistics{};
    ResetScene();
    ShowOver(wheel, game);
    wheel.sectors.fill(c.kind);
    ClearLog();
    wheel.GivePrize();
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(Lives, c.lives);
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], c.diamonds);
    // Every balance that rises is counted as earned.
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, kResourceLives), c.lives - 5);
    EXPECT_EQ(statistics.Get(kStatMoneyEarned, kMoneyFirst), c.diamonds);
    EXPECT_EQ(wheel.prizeGiven, c.levelPrize);
    if (c.timed) {
      EXPECT_FLOAT_EQ(CurrentLevel.timeLimit, c.timeLimit);
      EXPECT_FLOAT_EQ(CurrentLevel.elapsedTime, c.elapsed);
    } else {
      EXPECT_EQ(CurrentLevel.moveLimit, c.moveLimit);
    }
    EXPECT_EQ(field->State() == kStateEndCheck, !c.levelPrize);
    EXPECT_EQ(Probe(*field).endBonusRunning, !c.levelPrize);
    EXPECT_EQ(Probe(*field).pendingBonuses[WheelOfFortuneScene::kPrizeBonusKind], c.kind == kPrizeMove1Booster1 ? 1 : 0);
    EXPECT_EQ(LogLinesWith("event: BoosterAdded 16 1 source=5"), c.levelPrize ? 1 : 0);
    EXPECT_EQ(wheel.parent, &game);
    EXPECT_EQ(WheelPendingPrize(), 0);
  }
}

TEST_F(WheelTest, ALevelPrizeMovesTheWheelOntoTheLevelAndLeavesTheOfferQuietly) {
  struct Offer : PlainScene {
    Offer() : PlainScene("offer") {}
    std::vector<bool> leaves;
    void Leave(bool quiet) override {
      leaves.push_back(quiet);
      PlainScene::Leave(quiet);
    }
  } offerScene;
  StartBoard(20);
  ShowOver(wheel, offerScene);
  wheel.sectors.fill(kPrizeMove2);
  wheel.GivePrize();
  EXPECT_EQ(offerScene.leaves, std::vector<bool>{true});
  EXPECT_EQ(wheel.parent, &game);
  EXPECT_TRUE(wheel.ToGameVisible());
  wheel.CloseWheel();
  EXPECT_EQ(pendingScene, &game);

  // An alchemy-like board (not the match-3 one): only the limits change.
  field.reset();
  SetCurrentField(nullptr);
  CurrentLevel.moveLimit = 10;
  ShowOver(wheel, game);
  wheel.GivePrize();
  EXPECT_EQ(CurrentLevel.moveLimit, 12);
}

TEST_F(WheelTest, APendingPrizeSurvivesACrashAndIsGivenOnce) {
  // A paid spin was saved with its prize, then the program died during the run-out.
  SetMoney(10, 0, 5);
  WheelPendingPrize() = kPrizeDiamond1;
  SettingsStore::Save();
  ASSERT_NE(ReadPlain("settings.txt").find("<WheelOfFortune>"), std::string::npos);

  for (int restart = 0; restart < 2; ++restart) {
    SettingsStore::SetDefaults();
    WheelPendingPrize() = 0;
    SettingsStore::LoadFrom("settings.txt");
    EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 11) << restart;
    EXPECT_EQ(SettingsStore::Money[4], 1) << restart;
    EXPECT_EQ(ReadPlain("settings.txt").find("WheelOfFortune"), std::string::npos);
  }

  // A life settled after the crash is counted as earned, as a life won on the spot is.
  statistics = Statistics{};
  WheelPendingPrize() = kPrizeLife;
  SettingsStore::Save();
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_EQ(Lives, 6);
  EXPECT_EQ(statistics.Get(kStatMoneyEarned, kResourceLives), 1);

  // A level prize cannot outlive its level: dropped with a line.
  WheelPendingPrize() = kPrizeMove2;
  SettingsStore::Save();
  SettingsStore::LoadFrom("settings.txt");
  EXPECT_EQ(WheelPendingPrize(), 0);
  EXPECT_EQ(LogLinesWith("prize 5 of an unfinished spin dropped"), 1);
  EXPECT_EQ(ReadPlain("settings.txt").find("WheelOfFortune"), std::string::npos);
}

}  // namespace
