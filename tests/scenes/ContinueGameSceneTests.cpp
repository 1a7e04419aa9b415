// The continue offer: its prices, the purchase on the board, closing in game and after a loss,
// the decline, the level-fail tutorial shown once, and a board that is not the match-3 one.
#include "../common/FieldProbe.h"
#include "game/scenes/level/ContinueGameScene.h"

#include <fstream>
#include <memory>

#include "EconomyFixture.h"
#include "LayoutControlFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Texture/TextureHost.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/model/TileSize.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/tutorial/TutorialHost.h"
#include "game/scenes/popups/WheelOfFortuneScene.h"
#include "../common/SilentFieldSeams.h"

namespace {

class ContinueTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    gameplayParams.ExtraMovesInGamePrice = 11;
    gameplayParams.ExtraMovesLevelFailedPrice = 12;
    gameplayParams.ExtraTimeInGamePrice = 13;
    gameplayParams.ExtraTimeLevelFailedPrice = 14;
    gameplayParams.ExtraMovesValue = 5;
    gameplayParams.ExtraTimeValue = 15;
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
    savedGame = SceneInSlot(SceneSlot::kGame);
    RegisterSceneSlot(SceneSlot::kGame, &game);
  }
  void TearDown() override {
    offer.Suspend();
    offer.parent = nullptr;
    GetWheelOfFortuneScene().Suspend();
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
    RegisterSceneSlot(SceneSlot::kGame, savedGame);
    SetCurrentField(nullptr);
    field.reset();
    FXHostInstance.DeleteAll();
    CurrentLevel = Level{};
    EconomyFixture::TearDown();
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
  // The offer as the in-game scene opens it, entered at once.
  void Open(bool duringPlay) {
    offer.inGame = duringPlay;
    offer.parent = &game;
    currentScene = &offer;
    pendingScene = nullptr;
    offer.Enter();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) offer.Update();
  }

  ContinueGameScene& offer = GetContinueGameScene();
  PlainScene game{"stand-in game"};
  BaseScene* savedGame = nullptr;
  NullFieldTutorial tutorial;
  SilentFieldEvents events;
  std::unique_ptr<PQField> field;
};

TEST_F(ContinueTest, PriceByLevelKindAndMoment) {
  struct Case {
    int32_t moveLimit;
    bool duringPlay;
    int32_t price;
  };
  for (const Case& c : {Case{20, true, 11}, Case{20, false, 12}, Case{0, true, 13}, Case{0, false, 14}}) {
    CurrentLevel.moveLimit = c.moveLimit;
    EXPECT_EQ(ContinueGameScene::Price(c.duringPlay), c.price) << c.moveLimit << " " << c.duringPlay;
  }
}

TEST_F(ContinueTest, ExactMoneyBuysTheContinueAndPlayGoesOn) {
  StartBoard(20);
  Probe(*field).state = kStateEndCheck;
  Probe(*field).endBonusRunning = true;
  SetMoney(7, 5, 3);  // 12: the price after a loss, first balance first
  Open(false);
  ClearLog();
  offer.Continue();
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 0);
  EXPECT_EQ(SettingsStore::Money[kMoneySecond], 0);
  EXPECT_EQ(CurrentLevel.moveLimit, 25);
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_FALSE(Probe(*field).endBonusRunning);
  EXPECT_EQ(pendingScene, &game);
  const std::vector<std::string> ev = Events();
  ASSERT_GE(ev.size(), 4u);
  EXPECT_EQ(ev[0].rfind("ContinueTaken", 0), 0u) << ev[0];
  EXPECT_EQ(ev[1].rfind("ResourceSpent 7 5 sink=0 item=16", 0), 0u) << ev[1];
  EXPECT_EQ(ev[2].rfind("BoosterAdded 16 1 source=14", 0), 0u) << ev[2];
  EXPECT_NE(ReadPlain("settings.txt").find("Money={ 0, 0, 3,"), std::string::npos);

  // One diamond short: the shop opens over the offer, nothing changes.
  SetMoney(10, 0, 3);
  Open(true);
  offer.Continue();
  EXPECT_EQ(pendingScene, &shop);
  EXPECT_EQ(shop.parent, &offer);
  EXPECT_EQ(SettingsStore::Money[kMoneyFirst], 10);
  EXPECT_EQ(CurrentLevel.moveLimit, 25);
}

TEST_F(ContinueTest, CloseResumesPlayInGameAndDeclinesAfterALoss) {
  StartBoard(20);
  Probe(*field).state = kStateWaitInput;
  Open(true);
  EXPECT_FALSE(offer.wheelButton && offer.wheelButton->visible);  // no wheel during play
  offer.Close();
  EXPECT_EQ(pendingScene, &game);
  EXPECT_EQ(field->State(), kStateWaitInput);
  EXPECT_EQ(CurrentLevel.snapshot.exitReason, 0);

  TutorialHost::Completed().push_back(TutorialHost::LevelFailKey());  // no tutorial in the way
  Probe(*field).state = kStateEndCheck;
  Open(false);
  EXPECT_TRUE(offer.wheelButton && offer.wheelButton->visible);
  EXPECT_TRUE(GetWheelOfFortuneScene().spinning || GetWheelOfFortuneScene().spins > 0 ||
              GetWheelOfFortuneScene().wheelAnimation == nullptr);
  offer.Close();
  EXPECT_EQ(CurrentLevel.snapshot.exitReason, 1);
  EXPECT_GE(field->State(), kStateLost);
  EXPECT_EQ(pendingScene, &game);
}

// A press on the wheel button asks the wheel for its opening's pictures, ahead of the tap that opens
// it; a press on another button asks for none.
TEST_F(ContinueTest, APressOnTheWheelButtonAsksTheWheelForItsPictures) {
  StartBoard(20);
  TutorialHost::Completed().push_back(TutorialHost::LevelFailKey());
  Probe(*field).state = kStateEndCheck;
  Open(false);
  ASSERT_TRUE(offer.wheelButton && offer.wheelButton->visible);
  // The wheel's layout holds one picture, on the device already (nothing to load).
  BaseScene& wheel = GetWheelOfFortuneScene();
  const std::vector<BaseScene::LayoutControl> savedLayout = wheel.layoutControls;
  BaseScene::LayoutControl face = Control("wheel_face", {0, 0, 10, 10});
  face.texture = RegisterTexture("wheel_face_test.png");
  face.texture->glName = 7;
  wheel.layoutControls = {face};
  std::vector<std::string> asked;
  CollectTexturePrefetches(&asked);
  offer.OnElementPressed(offer.closeButton);
  EXPECT_TRUE(asked.empty());
  offer.OnElementPressed(offer.wheelButton);
  CollectTexturePrefetches(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"wheel_face_test.png"}));
  wheel.layoutControls = savedLayout;
  DestroyTextures();  // the test's record goes with it
}

TEST_F(ContinueTest, TheLevelFailTutorialRunsOnceAfterItsDelay) {
  std::string steps = "Tutorial1 = {text}\nTutorial2 = {text}\n";
  XorScramble(steps);
  std::ofstream(root / "data" / "_levelfail.lvl", std::ios::binary) << steps;
  GetStore().Init();
  StartBoard(20);
  Probe(*field).state = kStateEndCheck;
  Open(false);
  EXPECT_TRUE(offer.showTutorial);
  EXPECT_FALSE(offer.closeButton && offer.closeButton->visible);
  frameStep = 100;
  Frames(14);  // 1400 ms: not yet
  EXPECT_FALSE(offer.TutorialRunning());
  Frames(2);
  EXPECT_TRUE(offer.TutorialRunning());
  EXPECT_EQ(TutorialHost::StepCount(), 2);
  EXPECT_TRUE(TutorialHost::IsCompleted(TutorialHost::LevelFailKey()));  // marked when shown
  EXPECT_EQ(LogLinesWith("event: ContinueTutorialStarted"), 1);
  EXPECT_NE(ReadPlain("settings.txt").find("<Tutorials>"), std::string::npos);
  EXPECT_FALSE(offer.wheelButton && offer.wheelButton->visible);

  // The character stands with the text, at the offer's tutorial point.
  EXPECT_EQ(TutorialHost::Center(), offer.GetTutorialPoint());
  // Taps beside the buttons read through the two text steps, each pressed with its text up (here,
  // with no panel to wait for, once drawn): a press before that, or held from before, reads
  // nothing. Then close and wheel are there.
  auto tap = [&] {
    offer.OnTouchDown(-50, -50);
    offer.OnTouchUp(-50, -50);
  };
  tap();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0) << "a tap before the text";
  offer.OnTouchDown(-50, -50);
  offer.Draw(Color(1, 1, 1, 1));
  offer.OnTouchUp(-50, -50);
  EXPECT_EQ(TutorialHost::CurrentIndex(), 0) << "a press held from before the text";
  tap();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 1);
  tap();
  EXPECT_EQ(TutorialHost::CurrentIndex(), 1) << "a tap before the second text";
  offer.Draw(Color(1, 1, 1, 1));
  tap();
  EXPECT_FALSE(offer.TutorialRunning());
  Frames(1);
  EXPECT_TRUE(offer.closeButton && offer.closeButton->visible);
  EXPECT_TRUE(offer.wheelButton && offer.wheelButton->visible);

  offer.Leave(true);
  Open(false);  // the next loss
  EXPECT_FALSE(offer.showTutorial);
  Frames(20);
  EXPECT_EQ(LogLinesWith("event: ContinueTutorialStarted"), 1);
  EXPECT_TRUE(offer.closeButton && offer.closeButton->visible);
}

// The level-fail steps' texts say what ran out: moves, or time on a timed level (its header says
// "Out of time!"). The character and the voice keep the steps' own names.
TEST_F(ContinueTest, TheLevelFailTextsSayWhatRanOut) {
  TutorialHost::LoadFromLevel(ScriptReader("Tutorial1 = {text}\nTutorial2 = {text}\n"));
  TutorialHost::StartLevelTutorial({-1, 0});
  for (int step = 1; step <= 2; ++step, TutorialHost::NextStep()) {
    CurrentLevel.moveLimit = 20;
    EXPECT_EQ(ContinueGameScene::LevelFailTextKey(), "levelfail_tutorial" + std::to_string(step));
    CurrentLevel.moveLimit = 0;
    EXPECT_EQ(ContinueGameScene::LevelFailTextKey(), "levelfail_time_tutorial" + std::to_string(step));
    EXPECT_EQ(ContinueGameScene::MakeLevelFailTutorialName(), "levelfail_tutorial" + std::to_string(step));
  }
}

TEST_F(ContinueTest, ABoardThatIsNotTheMatchThreeOneIsLeftAlone) {
  AlchemyField alchemy;
  SetCurrentField(&alchemy);
  CurrentLevel.moveLimit = 10;
  SetMoney(100, 0, 3);
  Open(false);
  EXPECT_TRUE(offer.BuyContinue(false, false));
  EXPECT_EQ(CurrentLevel.moveLimit, 15);
  offer.OnBack();
  EXPECT_EQ(CurrentLevel.snapshot.exitReason, 1);
  SetCurrentField(nullptr);
}

// Shop diamonds bought during a level set off from the offer's own tutorial point, not the in-game
// scene's.
TEST_F(ContinueTest, ShopDiamondsStartAtTheOffersTutorialPoint) {
  offer.layoutControls.push_back(Control("rect_tutorial", FloatRect(200, 500, 400, 700)));
  GameScene::Points points(GetGameScene());
  SetScenePoints(&points);
  const Vec2 start = offer.GetTutorialPoint();
  AddShopDiamondFlyFX(20, false);
  SetScenePoints(nullptr);
  offer.layoutControls.pop_back();
  ASSERT_FALSE(FXHostInstance.effects.empty());
  EXPECT_NE(start, Vec2(500, 400));  // not the screen centre
  bool near = false;
  for (FXBase* fx : FXHostInstance.effects)
    if (auto* flight = dynamic_cast<ShopDiamondFlyFX*>(fx))
      near = near || (std::abs(flight->points[0].x - start.x) <= TileSize / 2 &&
                      std::abs(flight->points[0].y - start.y) <= TileSize / 2);
  EXPECT_TRUE(near);
}

}  // namespace
