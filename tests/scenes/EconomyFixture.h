#pragma once
// Shared set-up of the economy pop-up tests: a temporary save folder and a settable clock, the
// default gameplay values and settings, every game event and log line recorded, a stand-in shop
// in the shop slot, and a plain scene to open the pop-ups over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/EventLogListener.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/LivesRefillTimer.h"
#include "game/online/Statistics.h"

class EconomyFixture : public SaveFolderFixture {
 protected:
  class PlainScene : public BaseScene {
   public:
    explicit PlainScene(const char* sceneName) : BaseScene(99) { name = sceneName; }
  };

  void SetUp() override {
    SaveFolderFixture::SetUp();
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    ScreenWidth = 1000;
    ScreenHeight = 800;
    frameStep = 16;
    ResetGameplayParams();
    SettingsStore::SetDefaults();
    statistics = Statistics{};
    livesRefillTimer.time = livesRefillTimer.now = 0;
    log.clear();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    GameEventBus::ResetState();
    StatListeners::Get()->push_back(&events);
    savedShop = SceneInSlot(SceneSlot::kShop);
    RegisterSceneSlot(SceneSlot::kShop, &shop);
    currentScene = pendingScene = nullptr;
  }
  void TearDown() override {
    RegisterSceneSlot(SceneSlot::kShop, savedShop);
    GameEventBus::ResetState();
    SetLogCapture(nullptr);
    currentScene = pendingScene = nullptr;
    MainRenderer = savedRenderer;
    SaveFolderFixture::TearDown();
  }

  // Makes `scene` current over `under` (its parent), as an opened pop-up is.
  void ShowOver(BaseScene& scene, BaseScene& under) {
    scene.parent = &under;
    currentScene = &scene;
    pendingScene = nullptr;
  }
  void SetMoney(int32_t first, int32_t second, int32_t lives) {
    SettingsStore::Money[kMoneyFirst] = first;
    SettingsStore::Money[kMoneySecond] = second;
    SettingsStore::Money[kMoneyLives] = lives;
  }
  // The "event: ..." lines, without the prefix.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const std::string& l : log)
      if (l.rfind("event: ", 0) == 0) out.push_back(l.substr(7, l.size() - 7 - (l.back() == '\n')));
    return out;
  }
  int LogLinesWith(const std::string& text) const {
    int n = 0;
    for (const std::string& l : log) n += l.find(text) != std::string::npos;
    return n;
  }
  void ClearLog() { log.clear(); }

  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  EventLogListener events;
  PlainScene shop{"stand-in shop"};
  PlainScene map{"stand-in map"};
  BaseScene* savedShop = nullptr;
  std::vector<std::string> log;
};
