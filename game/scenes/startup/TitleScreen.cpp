#include "game/scenes/startup/TitleScreen.h"

#include <vector>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Memory.h"
#include "game/board/autoplay/AutoTest.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/scenes/startup/FlowScenes.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/ComicsScene.h"
#include "game/scenes/level/LevelLoader.h"
#include "game/scenes/level/StartAlchemyLevelScene.h"
#include "game/scenes/startup/LoadingScene.h"
#include "game/scenes/startup/TitleOverlay.h"

namespace {
Texture* DefaultLookup(const std::string& name) { return FindTexture(name); }
Texture* (*g_lookup)(const std::string&) = &DefaultLookup;

// The rules of SwitchScene, applied by the title's own update (the switch names the scene it
// enters in the log).
void BecomeScene(BaseScene* scene) { SwitchScene(scene); }
}  // namespace

void SetTitlePictureLookup(Texture* (*lookup)(const std::string& name)) { g_lookup = lookup ? lookup : &DefaultLookup; }

TitleScreen::TitleScreen() : BaseScene(kSceneId) {
  name = "titlescreen";
  resourceNames = {"titlescreen"};
}

BaseScene* TitleScene() { return &GetTitleScreen(); }

TitleScreen& GetTitleScreen() {
  static TitleScreen title;
  return title;
}

void TitleScreen::AdvanceSplash() {
  splashTime = std::max(splashTime - frameStep, 0.0f);
  if (splashTime != 0.0f) return;
  ++splashIndex;
  splashTime = g_lookup("splash" + std::to_string(splashIndex) + ".jpg") ? 1500.0f : -1.0f;
  if (SettingsStore::FullScreen && splashIndex == 1) splashTime += 3000.0f;
}

void TitleScreen::Update() {
  GameLoader& loader = this->loader ? *this->loader : GetGameLoader();
  if (loader.IsDone()) {
    BaseScene::Update();
    // The switch takes a few frames: the choice (a level read, a loader made) is made once.
    if (pendingScene && pendingScene != this) return;
    // The game has loaded: the loader's and the decoder's freed work goes back.
    ReturnFreeHeapPages();
    if (!DevLevelKey().empty()) {
      // The developer board view: straight to the level as the comics start it (an alchemy level
      // through its start scene), or to the map when it does not load.
      BecomeScene(PrepareDevLevel() ? DevLevelScene() : &GetLoadingScene());
      return;
    }
    if (SettingsStore::FirstLaunch)
      BecomeScene(&GetComicsScene());
    else if (AutoTestsEnabled)
      BecomeScene(AutoTestStartScene());
    else {
      CreateMapLoader();
      BecomeScene(&GetLoadingScene());
    }
    return;
  }
  if (splashTime > 0)
    AdvanceSplash();
  else
    loader.LoadStep();
  if (splashTime <= 0 && loader.screenApplied) AdvanceSplash();
  if (loader.soundsLoaded) {
    g_soundHost.LoadMusic("music_menu.ogg");
    g_soundHost.PlayMusic("music_menu.ogg");
  }
}

Texture* TitleScreen::CurrentPicture() const {
  if (splashTime > 0) return g_lookup("splash" + std::to_string(splashIndex) + ".jpg");
  std::string localised = GetStore().LocalisedName("titlescreen.jpg");
  Texture* t = g_lookup(localised);
  return t ? t : g_lookup("titlescreen.jpg");
}

FloatRect TitleScreen::CoverTexRect(float width, float height) {
  if (width <= 0 || height <= 0) return {0, 0, 1, 1};
  bool portrait = height > width;
  float su = 0.5f * (portrait ? width / height : 1.0f);
  float sv = 0.5f * (portrait ? 1.0f : height / width);
  return {0.5f - su, 0.5f - sv, 0.5f + su, 0.5f + sv};
}

void TitleScreen::Draw(const Color&) {
  const float w = ScreenWidth, h = ScreenHeight;
  SetTexture(CurrentPicture());
  Color white(1, 1, 1, 1);
  DrawQuad({0, 0, 2.0f}, {w, 0, 2.0f}, {0, h, 2.0f}, {w, h, 2.0f}, CoverTexRect(w, h), white, white, white, white);
  if (splashTime <= 0) DrawTitleOverlay(*this);
  if (layoutAnimation) layoutAnimation->Draw(false, white);
  if (splashTime > 0 && splashOnScreen != splashIndex) {
    splashOnScreen = splashIndex;
    LogWhenPresented("titlescreen: splash " + std::to_string(splashIndex) + " on screen");
  }
}

// The title is seen once a run: leaving it frees its full-screen pictures too, which would
// otherwise stay on the device under every later scene. A return loads them again on first draw.
void TitleScreen::Suspend() {
  UnloadTextures();
  controlsCreated = false;
}

void TitleScreen::UnloadTextures() {
  BaseScene::UnloadTextures();
  if (!MainRenderer) return;
  std::vector<Texture*> pictures = {g_lookup("titlescreen.jpg"), g_lookup(GetStore().LocalisedName("titlescreen.jpg"))};
  for (int i = 1; Texture* splash = g_lookup("splash" + std::to_string(i) + ".jpg"); ++i) pictures.push_back(splash);
  for (Texture* picture : pictures) {
    Texture* page = picture ? picture->PageTexture() : nullptr;
    if (page && page->IsLoaded()) MainRenderer->DeleteTexture(page);
  }
}

void TitleScreen::LoadLayout(bool initial) {
  BaseScene::LoadLayout(initial);
  if (layoutControls.empty()) return;
  LayoutControl* bottom = GetControl("rect_bind_to_bottom");
  if (!bottom) return;
  Vec2 screen = SceneScreenSize();
  if (bottom->rect.y1 == screen.y) return;
  float dy = screen.y - bottom->rect.y1;
  bool portrait = screen.y > screen.x;
  for (LayoutControl& c : layoutControls) {
    c.rect.y0 += dy;
    c.rect.y1 += dy;
    if (!portrait && screen.y > 0) {
      c.rect.x0 *= screen.x / screen.y;
      c.rect.x1 *= screen.x / screen.y;
    }
  }
}
