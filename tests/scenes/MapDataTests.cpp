// The map over the shipped data: every control it reads is in its layouts, every skeleton and
// animation it plays is in the lists, and a tap's level starts the way its kind asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/ShippedData.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/AnimationNames.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/map/MapScene.h"
#include "game/scenes/popups/SelectBoosterScene.h"
#include "game/scenes/level/StartAlchemyLevelScene.h"

namespace {

class MapData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = ShippedData::Locate();
    if (data_.folder.empty()) return;
    savedData_ = DataFolder();
    savedSave_ = SaveFolder();
    DataFolder() = data_.folder;
    SaveFolder() = "/nonexistent-pq-save/";
    GetStore().Init();
    InitTextureHost();
    CreateAllTextures();
  }
  static void TearDownTestSuite() {
    FreeAnimations();
    FreeAtlases();
    DestroyTextureAtlases();
    DestroyTextures();
    DataFolder() = savedData_;
    SaveFolder() = savedSave_;
    data_.Remove();
  }
  void SetUp() override {
    if (!data_.error.empty()) FAIL() << data_.error;
    if (data_.folder.empty()) GTEST_SKIP() << "no data folder";
    savedRenderer_ = MainRenderer;
    MainRenderer = &renderer_;
    ScreenWidth = 1280;
    ScreenHeight = 800;
    frameStep = 16;
    SetLogCapture([this](const std::string& l) { log_.push_back(l); });
    ClearLevelPacks();
    LoadLevelPacks("levelpacks.desc");
    map_ = std::make_unique<class MapScene>();
    DiscoverMapStageFiles(*map_);
    map_->BuildStages();
    map_->LoadLayout(true);
    currentScene = pendingScene = nullptr;
  }
  void TearDown() override {
    if (data_.folder.empty()) return;
    map_.reset();
    ClearLevelPacks();
    currentScene = pendingScene = nullptr;
    GetLoadingScene().CurrentLoader.reset();
    SetLogCapture(nullptr);
    MainRenderer = savedRenderer_;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& l : log_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  static ShippedData data_;
  static std::string savedData_, savedSave_;
  RecordingRenderer renderer_;
  Renderer* savedRenderer_ = nullptr;
  std::unique_ptr<class MapScene> map_;
  std::vector<std::string> log_;
};
ShippedData MapData::data_;
std::string MapData::savedData_, MapData::savedSave_;

TEST_F(MapData, StageFilesAreFoundInOrderAndStopAtTheFirstGap) {
  std::vector<std::string> stageGroups;
  for (const std::string& n : map_->resourceNames)
    if (n.rfind("map_stage", 0) == 0 && n != "map_stagelast") stageGroups.push_back(n);
  EXPECT_EQ(stageGroups, (std::vector<std::string>{"map_stage1", "map_stage2"}));
  EXPECT_EQ(DiscoverMapStageFiles(*map_), 0);  // already there: nothing added twice
}

TEST_F(MapData, EveryControlTheMapReadsExists) {
  std::vector<std::string> names = {"rect_level_center", "level_mount_opened", "level_mount_closed",
                                    "level_mount_comics", "level_mount_alchemy", "level_mount_alchemy_closed",
                                    "level_mount_alchemy_open", "level_star1", "level_star2", "level_star3",
                                    "rect_level_number", "rect_stagelast", "rect_res_bounds", "rect_gradient",
                                    "gradient", "button_settings", "button_settings_hl", "button_messages",
                                    "button_messages_hl", "button_exit", "button_exit_hl", "button_fb", "button_fb_hl"};
  std::vector<LevelWithType> keys;
  for (const MapScene::MapStage& stage : map_->stages) {
    const std::string s = "rect_" + MapScene::StageName(stage);
    for (const char* part : {"_back", "_top", "_bottom", "_clouds"}) names.push_back(s + part);
    if (!stage.pack) continue;
    MapScene::StageLevelKeys(*stage.pack, keys);
    for (const LevelWithType& key : keys) names.push_back("rect_" + key.ToString());
  }
  for (const std::string& n : names) EXPECT_NE(map_->FindControl(n), nullptr) << n;
  for (const char* textured : {"level_mount_opened", "level_star3", "button_exit", "gradient"})
    EXPECT_NE(map_->FindControl(textured)->texture, nullptr) << textured;

  // Every named piece has a description, a skeleton and its animations; every zoom has its control.
  ClearMapDrawableDescs();
  LoadMapDrawableDescs("mapdecals.desc");
  LoadAnimationList("map.ani", 1, 1, 1);
  map_->LayoutStages();
  map_->PrepareDrawables({-1, 0});
  int named = 0;
  for (MapDrawable& d : map_->drawables) {
    if (d.name.empty()) continue;
    ++named;
    EXPECT_NE(d.desc, nullptr) << d.name;
    EXPECT_NE(d.animation, nullptr) << d.name;
    if (d.desc && d.desc->zoomScale != 1.0f) {
      EXPECT_NE(map_->FindControl("rect_" + d.name + "_zoom"), nullptr) << d.name;
    }
  }
  EXPECT_GT(named, 0);
  for (const char* skeleton : {"fern_hollow_clouds", "stone_brook_clouds", "stagelast_clouds"}) {
    SkeletalAnimation* clouds = AcquireAnimation(skeleton);
    ASSERT_NE(clouds, nullptr) << skeleton;
    EXPECT_TRUE(clouds->HasAnimation("active") && clouds->HasAnimation("deactivate")) << skeleton;
  }
  const AnimNames avatar = GetAvatarAnimationNames();
  SkeletalAnimation* decals = AcquireAnimation(avatar.skeleton);
  ASSERT_NE(decals, nullptr);
  for (const std::string& a : {avatar.animation, avatar.animation2, GetLastLevelAnimationNames().animation})
    EXPECT_TRUE(decals->HasAnimation(a)) << a;
  EXPECT_FALSE(decals->GetSlotRect("rect_avatar", {0, 0}).Width() == 0);
  map_->StopDrawables();
  ClearMapDrawableDescs();
}

TEST_F(MapData, StartLevelOpensWhatTheLevelsKindAsks) {
  RegisterSceneSlot(SceneSlot::kSelectBooster, &GetSelectBoosterScene());
  // The alchemy tables, as the game loader reads them.
  {
    std::string text;
    GetStore().ReadText("elements.desc", text, true);
    ReplaceControlChars(text);
    std::vector<std::string> elements;
    ScriptReader(text).GetStringList("Elements", elements);
    for (size_t i = 0; i < elements.size() && i < 43; ++i) RegisterAlchemyElement((int)i, elements[i]);
    for (const char* name : {"reactions.desc", "alchemylevels.desc", "bezier.desc"}) LoadAlchemyDesc(name);
  }
  struct Case {
    LevelWithType key;
    BaseScene* expected;
  } cases[] = {
      {{1, 0}, &GetLoadingScene()},
      {{2, 0}, &GetSelectBoosterScene()},
      {{7, 2}, &GetSelectBoosterScene()},
      {{10, 1}, &GetStartAlchemyLevelScene()},
      {{99, 0}, nullptr},  // no such file: the map stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.ToString());
    currentScene = map_.get();
    pendingScene = nullptr;
    GetLoadingScene().CurrentLoader.reset();
    SetStoredCurrentLevel(c.key);
    map_->autoOpen = true;
    map_->StartLevel();
    EXPECT_EQ(pendingScene, c.expected);
    EXPECT_FALSE(map_->autoOpen);
    EXPECT_EQ(dynamic_cast<LevelLoader*>(CurrentLoader()) != nullptr, c.expected == &GetLoadingScene());
  }
  EXPECT_TRUE(Logged("level level099 did not load; staying on the map"));
  EXPECT_EQ(GetStartAlchemyLevelScene().parent, map_.get());
  SetStoredCurrentLevel({-1, 0});
}

// Whichever way a level starts (level 1 and the routes without a booster choice skip it), the
// last level's start boosters do not carry over, and a level's own lightning rule stays.
TEST_F(MapData, LoadingALevelDropsTheLastLevelsStartRules) {
  gameplayParams.LightningAtStartSelector = 1;
  gameplayParams.WildcardAtStartSelector = 1;
  gameplayParams.LevelFactor = 2.5f;
  ASSERT_TRUE(LoadLevelByKey({1, 0}));
  EXPECT_EQ(gameplayParams.LightningAtStartSelector, -1);
  EXPECT_EQ(gameplayParams.WildcardAtStartSelector, -1);
  EXPECT_EQ(gameplayParams.LevelFactor, 1.0f);
  gameplayParams.LightningBonusSelector = 0;
  ASSERT_TRUE(LoadLevelByKey({15, 0}));
  EXPECT_EQ(gameplayParams.LightningBonusSelector, 2);
}

// The map loads the pictures it draws at rest; the pop-ups' pieces on the shared atlas pages (the
// ui and pop-up pages, 8 MB on the device) wait for the pop-up that first draws them.
TEST_F(MapData, LoadingTheMapLeavesThePopupPagesForTheirPopups) {
  LoadTextureAtlases("", "");
  map_->layoutControls.clear();
  map_->LoadLayout(true);
  Texture* popups = FindTexture("popups_page.png");
  Texture* ui = FindTexture("ui_page.png");
  ASSERT_TRUE(popups && ui);
  bool holdsPopupPieces = false;
  for (const auto& c : map_->layoutControls)
    if (c.texture && (c.texture->PageTexture() == popups || c.texture->PageTexture() == ui)) holdsPopupPieces = true;
  ASSERT_TRUE(holdsPopupPieces);  // its layouts name them, so skipping them is the map's choice

  map_->LoadTextures();
  EXPECT_FALSE(popups->IsLoaded());
  EXPECT_FALSE(ui->IsLoaded());
  for (const char* drawn : {"map_stage1_back.png", "map_stage2_back.png", "level_mount_opened.png", "map_gradient.png"})
    EXPECT_TRUE(FindTexture(drawn)->IsLoaded()) << drawn;
  UnloadAllTextures();
}

// Only the stages within a screen of the view keep their pictures; scrolling towards the next
// stage has its picture decoded on the worker, done before the stage shows, and scrolling
// away frees it again.
TEST_F(MapData, StagePicturesAreHeldOnlyNearTheView) {
  map_->LayoutStages();
  map_->viewRect = FloatRect(0, 0, ScreenWidth, ScreenHeight);
  ASSERT_GE(map_->stages.size(), 3u);
  Texture* first = map_->FindControl(map_->stages[0].pack->Name + "back")->texture;
  Texture* second = map_->FindControl(map_->stages[1].pack->Name + "back")->texture;
  ASSERT_TRUE(first && second && !second->atlas);
  map_->SetMapPosition(map_->LowerScrollLimit());
  map_->LoadTextures();
  ASSERT_TRUE(second->IsLoaded());
  ASSERT_FALSE(MapScene::StageIsNear(map_->GetStageRect(1), ScreenHeight));  // at the bottom: far

  map_->HoldNearStages();
  EXPECT_TRUE(first->IsLoaded());
  EXPECT_FALSE(second->IsLoaded());

  // Up at 40 pixels a frame: the load starts a screen ahead and ends before the stage shows.
  int framesLoading = 0;
  while (!map_->IsStageVisible(1)) {
    ASSERT_TRUE(map_->SetMapPosition(map_->mapPosition + 40));
    map_->HoldNearStages();
    if (MapScene::StageIsNear(map_->GetStageRect(1), ScreenHeight) && !second->IsLoaded()) ++framesLoading;
  }
  EXPECT_TRUE(second->IsLoaded());
  EXPECT_GE(framesLoading, 1);  // the first near frame only hands the picture to the worker

  map_->SetMapPosition(map_->LowerScrollLimit());
  map_->HoldNearStages();
  EXPECT_FALSE(second->IsLoaded());
  EXPECT_TRUE(first->IsLoaded());
  UnloadAllTextures();
}

}  // namespace
