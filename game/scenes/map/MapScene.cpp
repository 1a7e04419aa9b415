// The map scene's protocol, arrival sequence, input, HUD buttons and the start of a level.
#include "game/scenes/map/MapScene.h"

#include <algorithm>
#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "game/core/scene/SceneServices.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/GameSounds.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/Memory.h"
#include "Platform/MessageBox.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/level/LevelPack.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/core/graphics/MapWater.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/ButtonWithText.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/AnimationNames.h"
#include "game/online/CrossPromo.h"
#include "game/online/Funnel.h"
#include "game/online/GameFacebook.h"
#include "game/online/Network.h"
#include "game/online/GameRequests.h"
#include "game/online/GameNotifications.h"
#include "game/online/Online.h"
#include "game/online/Players.h"
#include "game/scenes/DeveloperPopups.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/map/MapLoader.h"
#include "game/scenes/map/MapCrossPromo.h"

MapScene::MapScene() : BaseScene(kSceneId) {
  name = "mapscene";
  resourceNames = {"common2", "resources", "map_common", "map_stagelast", "friendsonlevel"};
  showDiamondsBar = showLivesBar = true;
  inertia.factor = 25.0f;
  inertia.maxSpeed = 8.0f;
  // The map sets no marks: areas that change are drawn again over the cleared screen.
  mapLayer_.redrawFromClear = true;
  playersReplacedId = OnPlayersReplaced([this] { RebuildAvatars(); });
}

MapScene::~MapScene() { RemovePlayersReplaced(playersReplacedId); }

class MapScene* MapScene() {
  static class MapScene scene;
  static const bool registered = (RegisterSceneSlot(SceneSlot::kMap, &scene), true);
  (void)registered;
  return &scene;
}

// ---- Protocol ----

void MapScene::PrefetchOpening() {
  // Its own pictures come with its loader, and its layout's atlas sprites (the shared pop-up and
  // bar pages) only with their first draw, as LoadTextures has it.
  PrefetchOpeningSound();
  // Its clouds and decorations, and the sound of a piece landing.
  PrefetchAtlasPages("map_skel");
  scene_services::PrefetchSound("map_interscene_fx1.ogg");
}

void MapScene::Enter() {
  stillLogged_.clear();
  BuildStages();
  Resume();
  g_soundHost.LoadMusic("music_menu.ogg");
  g_soundHost.PlayMusic("music_menu.ogg");
  if (avatarMoveFrom.IsValid()) {
    StartLevelIconReveal(avatarMoveFrom, false);
  } else {
    LevelWithType last;
    GetLastCompletedLevelKey(last);
    StartLevelIconReveal(last, true);
  }
  BuildAvatars();
  mapPosition = 0;
  PlaceAvatars();
  SetMapPosition(ScreenHeight * 0.5f - localAvatar.position.y);
  const LevelWithType pending = avatarMoveFrom.IsValid() && avatarMoveFrom != avatarMoveTo ? avatarMoveFrom
                                                                                            : LevelWithType(-1, 0);
  PrepareDrawables(pending);
  CreateStageClouds();
  if (!newlyCompletedLevel.IsValid() || pending != newlyCompletedLevel) FadeIntersceneFX();
  if (cameFromAlchemy) fadeTimer = 1000.0f;
  autoOpen = MapAutoOpensNextLevel(avatarMoveFrom, avatarMoveTo);
  // The booster choice it opens by itself: decoded during the arrival.
  if (BaseScene* select = autoOpen ? SceneInSlot(SceneSlot::kSelectBooster) : nullptr) select->PrefetchOpening();
  controlsLogged = false;
  StartArrival();
  developerPopupDue = true;
  keepFarStagesFrames_ = kKeepFarStagesFrames;
}

void MapScene::Resume() {
  BaseScene::Resume();
  viewRect = FloatRect(0, 0, ScreenWidth, ScreenHeight);
  LayoutStages();
  inertia.factor = ScreenHeight / 200.0f;
  inertia.maxSpeed = ScreenHeight / 150.0f;
  tapPending = false;
  if (gameNotifications) gameNotifications->RequestPermissionOnResume(true);
  PickCrossPromoItems();
  developerPopupDue = true;
}

void MapScene::Suspend() {
  GUIElementRegistry::QueueDeletion(diamondsButton);
  GUIElementRegistry::QueueDeletion(addLifeButton);
  diamondsButton = addLifeButton = nullptr;
  // Made again on resume: the old ones leave the registry too, or they would pile up there.
  for (Button* b : crossPromoButtons) GUIElementRegistry::QueueDeletion(b);
  crossPromoButtons.clear();
  controlsCreated = false;
}

void MapScene::Leave(bool) {
  // Nothing that flew onto the map goes on to the next scene.
  EndAllIntersceneFX();
  StopDrawables();
  StopStageClouds();
  if (lastLevelMarker) lastLevelMarker->Stop();
  lastLevelMarker = nullptr;
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  parent = nullptr;
  StopAnimations();
  GUIElementRegistry::DestroyAll();
  settingsButton = messagesButton = exitButton = nullptr;
  socialButton = nullptr;
  zoomParams = nullptr;
  StopAvatars();
  friendAvatars.clear();
  UnloadTextures();
  mapLayer_.Release();
  // A stage picture half loaded while scrolling: its device texture goes too.
  if (stagedLoad_) stagedLoad_->FreeUpload();
  stagedLoad_.reset();
  newlyCompletedLevel = previousFurthestLevel = LevelWithType(-1, 0);
}

void MapScene::Update() {
  BaseScene::Update();
  const float step = frameStep;
  if (arrivalTimer >= 0) {
    arrivalTimer = std::max(0.0f, arrivalTimer - step);
    if (arrivalTimer == 0) AdvanceArrival();
  } else {
    arrivalTimer -= step;
  }
  inputBlockTimer -= step;
  PlaceAvatars();
  fadeTimer -= step;
  const bool coasting = inertia.velocity != 0;
  inertia.Update();
  if (inertia.velocity != 0) SetMapPosition(mapPosition + inertia.velocity);
  if (coasting && inertia.velocity == 0) LogScreenRects();
  UpdateDrawables();
  UpdateZoom();
  UpdateLevelIconReveal(step);
  if (arrivalState == 1 && !LevelIconRevealRunning()) AdvanceArrival();
  UpdateResourceButtons();
  // A pop-up asked for with --popup opens over the map once the map stands settled, its
  // counters logged, so that what a script checks of the map is there to check.
  if (developerPopupDue && ResourceCountersSettled(*this)) {
    developerPopupDue = false;
    if (reopenOnArrival != SceneSlot::kCount) {
      const SceneSlot slot = reopenOnArrival;
      reopenOnArrival = SceneSlot::kCount;
      LogDebug("MapScene: opening again the pop-up it was left for\n");
      OpenSlot((int)slot, "reopened");
    } else {
      OpenNextRequestedDeveloperPopup(*this);
    }
  }
  // The social button starts the login: it goes only once the player is logged in.
  if (IsFacebookLoggedIn()) HideSocialButton();
  UpdateWater();
  HoldNearStages();
}

void MapScene::ReloadLayout() {
  layoutReloadRequested = true;
  LoadLayout(false);
  ForgetMapWaterMesh();
  ReleaseMapWaterTextures();
  LoadMapWaterTextures();
}

void MapScene::LoadTextures() {
  size_t next = 0;
  while (!LoadTexturesStep(next, 0)) {
  }
}

bool MapScene::LoadTexturesStep(size_t& next, int64_t pixelBudget, int64_t untilMs) {
  // The stage pictures' opaque middles let the water skip what they cover.
  if (next == 0)
    for (const auto& pack : LevelPacks.packs)
      if (const LayoutControl* back = FindControl(pack->Name + "back"))
        if (back->texture && !back->texture->atlas) back->texture->measureOpaqueColumns = true;
  int64_t decoded = 0;
  const size_t controls = layoutControls.size();
  // Timed alone (the map loader): the pictures left go to the background worker (each a read of
  // its file, so as many as the time allows a step), and the steps put them on the device as
  // they come.
  const bool prefetched = untilMs > 0 && pixelBudget <= 0;
  if (prefetched) {
    for (size_t i = next; i < controls && ClockMilliseconds() < untilMs; ++i)
      if (Texture* t = layoutControls[i].texture; t && !t->atlas) PrefetchTexture(t);
    PumpTexturePrefetches(untilMs);
  }
  for (; next < controls + (size_t)MapWaterTextureCount(); ++next) {
    const size_t i = next;
    Texture* t = i < controls ? layoutControls[i].texture : MapWaterTexture((int)(i - controls));
    // Atlas sprites are the pop-ups' and the bar's pieces on shared pages (the ui and pop-up pages
    // alone are 8 MB): the map at rest draws at most the bar's small page, so each page loads
    // when something on it is first drawn.
    if (t && t->atlas) continue;
    const Texture* page = t ? t->PageTexture() : nullptr;
    if (!page || page->IsLoaded() || page->loadFailed) continue;
    if (pixelBudget > 0 && decoded >= pixelBudget) return false;
    if (untilMs > 0 && decoded > 0 && ClockMilliseconds() >= untilMs) return false;
    if (i < controls && prefetched) {
      return false;  // still on its way
    } else if (i < controls && (pixelBudget > 0 || untilMs > 0)) {
      if (!stagedLoad_ || stagedLoad_->texture() != t) stagedLoad_ = std::make_unique<StagedTextureLoad>(t);
      const bool loaded = untilMs > 0 ? stagedLoad_->StepUntil(untilMs) : stagedLoad_->Step(pixelBudget - decoded);
      if (!loaded) return false;
      stagedLoad_.reset();
      SetTexture(t);
    } else if (i < controls) {
      SetTexture(t);
    } else {
      UploadMapWaterTexture((int)(i - controls));
    }
    decoded += (int64_t)page->imageWidth * page->imageHeight;
  }
  return true;
}

void MapScene::UnloadTextures() { ReleaseMapAtlasTextures(); }

void MapScene::HoldNearStages() {
  if (keepFarStagesFrames_ > 0) --keepFarStagesFrames_;
  for (int i = 0; i < (int)stages.size(); ++i) {
    if (!stages[i].pack) continue;
    const LayoutControl* back = FindControl(stages[i].pack->Name + "back");
    Texture* picture = back && back->texture && !back->texture->atlas ? back->texture : nullptr;
    if (!picture) continue;
    const bool near = StageIsNear(GetStageRect(i), ScreenHeight);
    if (!near) {
      if (stagedLoad_ && stagedLoad_->texture() == picture) {
        stagedLoad_->FreeUpload();
        stagedLoad_.reset();
      }
      // Freeing one costs the frame thread about a millisecond: not in the map's first frames.
      if (picture->IsLoaded() && keepFarStagesFrames_ == 0) GetTextureServices().DeleteTexture(picture);
    } else if (!picture->IsLoaded() && !picture->loadFailed) {
      if (!stagedLoad_) stagedLoad_ = std::make_unique<StagedTextureLoad>(picture);
      if (stagedLoad_->texture() != picture) continue;
      // Decoded on the background worker, then put on the device a few bands a frame; a stage
      // already in view is finished at once, before it is drawn.
      const bool loaded = IsStageVisible(i) ? stagedLoad_->Step(0)
                                            : stagedLoad_->StepUntil(ClockMilliseconds() + kNearStageUploadMs);
      if (loaded) stagedLoad_.reset();
    }
  }
}

float MapScene::GetAnimationScale() {
  if (ScreenHeight > ScreenWidth) return 1.0f;
  const FloatRect r = layoutAnimation ? GetControlRectIn("rect_gradient", layoutAnimation, {}) : GetControlRect("rect_gradient");
  const float w = std::fabs(r.Width());
  return w > 0 ? ScreenHeight / w * 1.25f : 1.0f;
}

// ---- Arrival sequence ----

bool MapAutoOpensNextLevel(const LevelWithType& from, const LevelWithType& to) {
  // Only a walk on from a listed level opens the next one: a return to the level the avatar
  // stands on (a lost level, a closed booster choice) would open it again on every visit.
  return from.IsValid() && from != to && IsMapAutoOpenNextLevel(from);
}

namespace {
struct ArrivalStep {
  float timer;  // -1: wait for an outside event
};
constexpr ArrivalStep kArrival[8] = {{100}, {-1}, {100}, {750}, {300}, {100}, {100}, {-1}};
// Control codes a tap on a mount reports to the event bus.
constexpr int kTapLevel = 4;
constexpr int kTapComics = 5;
}  // namespace

bool MapScene::InputBlocked() const { return inputBlockTimer > 0 || zoomInTimer > 0 || zoomStayTimer > 0; }

void MapScene::StartArrival() {
  arrivalState = 0;
  arrivalTimer = std::max(inputBlockTimer, kArrival[0].timer);
  arrivalTrace = {0};
}

void MapScene::AdvanceArrival() {
  if (arrivalState >= 7) return;
  ++arrivalState;
  arrivalTimer = kArrival[arrivalState].timer;
  arrivalTrace.push_back(arrivalState);
  LogDebug("MapScene: arrival state %d, avatar at %.0f,%.0f\n", arrivalState, localAvatar.position.x,
           localAvatar.position.y);
  switch (arrivalState) {
    case 2:
      localAvatar.StartMove(avatarScale, 750.0f);
      for (MapAvatar& a : friendAvatars) a.StartMove(avatarScale, 750.0f);
      DissolveNextStageClouds();
      LogScreenRects();  // the map stands still from here on
      break;
    case 3: ComputeAvatarMove(); break;
    case 4: {
      const LevelWithType current = LevelWithType::Parse(GetUserCurrentLevel());
      if (current != LevelPacks.lastLevel && !lastLevelMarker) {
        const AnimNames names = GetLastLevelAnimationNames();
        if ((lastLevelMarker = AcquireAnimation(names.skeleton))) {
          lastLevelMarker->Play("", names.animation, true);
          lastLevelMarker->SetScale(viewScale, viewScale);
        }
      }
      LogFunnelMapState(avatarMoveFrom);
      break;
    }
    case 5: {
      if (InputBlocked() || !IsCurrentFieldWon()) break;
      // The remote configuration may keep the map from asking.
      if (!crossPromo.ratePromptEnabled) break;
      LevelWithType key;
      GetCurrentLevel(key);
      const bool survey = ShouldShowSurveyScene(key), rate = ShouldShowRateScene(key);
      if (!rate && !survey) break;
      LogDebug("MapScene: asking for a %s\n", survey ? "survey" : "rating");
      OpenSlot((int)SceneSlot::kRateGame, "rate");
      break;
    }
    case 6:
      if (autoOpen) {
        if (avatarMoveTo.IsValid()) SetStoredCurrentLevel(avatarMoveTo);
        StartLevel();
      }
      break;
    case 7:
      LogScreenRects();
      // The map has loaded and drawn: the loaders' and the shader compiler's freed work goes back.
      ReturnFreeHeapPages();
      break;
    default: break;
  }
}

// ---- Input ----

// Input is logged so that a run can be followed from the log file.
void MapScene::OnTouchDown(float x, float y) {
  LogDebug("%s: touch down %.0f,%.0f\n", name.c_str(), x, y);
  if (GUIElement* pressed = GUIElementRegistry::TouchDown(x, y)) {
    OnElementPressed(pressed);
    return;
  }
  if (InputBlocked()) return;
  held = true;
  pressPoint = {x, y};
  tapPending = true;
  pressedStage = -1;
  pressedLevel = LevelWithType(-1, 0);
  pressedClosedLevel = LevelWithType(-1, 0);
  for (int i = 0; i < (int)stages.size(); ++i) {
    if (!IsStageVisible(i)) continue;
    const LevelWithType hit = HitTestStageLevels(i, pressPoint);
    if (!hit.IsValid()) continue;
    pressedStage = i;
    const bool open = stages[i].pack && stages[i].pack->IsLevelOpen(hit);
    pressedLevel = open ? hit : LevelWithType(-1, 0);
    pressedClosedLevel = open ? LevelWithType(-1, 0) : hit;
    break;
  }
  // A press on an open board level's mount is most often a tap that opens the booster choice (all
  // but the first level): its pictures are decoded from the press on, so that the choice waits the
  // less for them once the tap is made.
  if (pressedLevel.IsValid() && pressedLevel.type == 0 && pressedLevel != LevelWithType(1, 0))
    if (BaseScene* select = SceneInSlot(SceneSlot::kSelectBooster)) select->PrefetchOpeningPictures();
  inertia.samples.clear();
  inertia.AddSample(pressPoint);
  inertia.velocity = 0;
}

void MapScene::OnTouchMove(float x, float y) {
  if (GUIElementRegistry::TouchMove(x, y)) return;
  if (InputBlocked()) return;
  const float dy = y - pressPoint.y;
  if (pressedLevel.IsValid() && std::fabs(dy) < 4.0f) return;  // a dead zone in y only
  if (!tapPending || (x == pressPoint.x && y == pressPoint.y)) return;
  SetMapPosition(mapPosition + dy);
  pressedLevel = LevelWithType(-1, 0);
  pressedClosedLevel = LevelWithType(-1, 0);
  pressedStage = -1;
  pressPoint = {x, y};
  inertia.AddSample({x, y});
}

void MapScene::OnKeyDown(int virtualKey) { LogDebug("%s: key %d\n", name.c_str(), virtualKey); }

void MapScene::OpenSlot(int slot, const char* what) {
  BaseScene* scene = SceneInSlot((SceneSlot)slot);
  if (!scene) {
    LogDebug("MapScene: no %s scene yet; nothing opens\n", what);
    return;
  }
  OpenSceneOver(*scene, this);
}

void MapScene::OnRelease(float x, float y) {
  LogDebug("%s: touch up %.0f,%.0f\n", name.c_str(), x, y);
  held = false;
  GUIElement* element = GUIElementRegistry::TouchUp(x, y);
  if (HandleResourceButton(element)) return;
  if (InputBlocked()) return;
  if (element) {
    switch (element->id) {
      case kSettingsButtonId: OpenSlot((int)SceneSlot::kSettings, "settings"); break;
      case kExitButtonId: OpenSlot((int)SceneSlot::kQuitGame, "quit"); break;
      case kCrossPromoButtonId: OnCrossPromoButtonReleased(crossPromoButtons, element); break;
      case kSocialButtonId:
        if (Network::IsAvailable()) GameFacebook::Login();
        break;
      case kMessagesButtonId: OpenMessagesFromMap(*this); break;
      default: break;
    }
  } else {
    inertia.Release({x, y}, frameStep);
    if (inertia.velocity == 0 && !pressedLevel.IsValid()) LogScreenRects();
  }
  if (tapPending && pressedStage >= 0 && pressedStage < (int)stages.size() && pressedLevel.IsValid()) {
    LevelPack* pack = stages[pressedStage].pack;
    if (pack && pack->IsLevelOpen(pressedLevel)) {
      const LevelWithType key = pressedLevel;
      LogDebug("MapScene: level %s tapped\n", key.ToString().c_str());
      if (key.type == 3) {
        GameEventBus::NotifyControlPressed(sceneId, kTapComics);
        OpenSceneOver(TheComicsScene(), nullptr);
      } else {
        SetStoredCurrentLevel(key);
        StartLevel();
        if (CurrentLevel.mode == kModeAlchemy)
          PlayMapSound(0);
        else
          PlayFieldSound(0);
        GameEventBus::NotifyControlPressed(sceneId, kTapLevel);
        LogFunnelMapClick(key);
      }
    }
  } else if (tapPending && pressedStage >= 0 && !pressedLevel.IsValid()) {
    // The press hit a closed level's mount and did not drag: a notice says what opens it.
    LogDebug("MapScene: tap on a closed level's mount\n");
    if (pressedClosedLevel.IsValid()) {
      ShowMessageBox(ToUtf8(GetLocalizedString("level_locked_title")), ToUtf8(ClosedLevelText(pressedClosedLevel)));
    }
  }
  tapPending = false;
}

WString MapScene::ClosedLevelText(const LevelWithType& closed) {
  const LevelWithType opener = LevelThatOpens(closed);
  if (!opener.IsValid()) return GetLocalizedString("level_locked");
  const WString label = Widen(opener.Label());
  const WString format = GetLocalizedString(opener.type == 1 ? "level_locked_by_alchemy" : "level_locked_by_level");
  const size_t at = format.find(u"%i");
  if (at == WString::npos) return format;
  return format.substr(0, at) + label + format.substr(at + 2);
}

// ---- Starting a level ----

void StartLoadedLevel(const LevelWithType& key) {
  gameTextureHost.UnloadTextures();
  gameTextureHost.LoadObstacleAtlas();
  gameTextureHost.LoadLevelTextures(CurrentLevel.fieldTexture);
  gameTextureHost.LoadBoosterTextures();
  gameTextureHost.backgroundIndex = std::max(0, key.level - 1);
  CreateLevelLoader();
  SwitchScene(&TheLoadingScene());
}

void MapScene::StartLevel() {
  autoOpen = false;
  LevelWithType key;
  GetCurrentLevel(key);
  if (!LoadLevelByKey(key)) {
    LogDebug("MapScene: level %s did not load; staying on the map\n", key.ToString().c_str());
    return;
  }
  if (CurrentLevel.mode == kModeAlchemy) {
    const Vec2 startPoint = GetLevelScreenPosition(key);
    LogDebug("MapScene: starting alchemy level %s\n", key.ToString().c_str());
    OpenAlchemyLevelStart(*this, startPoint);
    return;
  }
  if (key == LevelWithType(1, 0)) {
    LogDebug("MapScene: starting level %s\n", key.ToString().c_str());
    StartLoadedLevel(key);
    return;
  }
  BaseScene* select = SceneInSlot(SceneSlot::kSelectBooster);
  if (!select) {
    LogDebug("MapScene: no booster choice yet; starting level %s\n", key.ToString().c_str());
    StartLoadedLevel(key);
    return;
  }
  LogDebug("MapScene: choosing boosters for level %s\n", key.ToString().c_str());
  OpenSceneOver(*select, this);
}

// ---- HUD ----

void MapScene::UpdateControls() {
  if (currentScene && currentScene != this) {
    const BaseScene* p = currentScene->parent;
    if (p == this || (p && p->parent == this)) return;
  }
  CreateResourceButtons();
  // Buttons the registry destroyed while the scene stayed (a level started from a pop-up over the
  // map drops every element) read null here, and are made again.
  UpdateCrossPromoButtons(*this, crossPromoButtons, kCrossPromoButtonId);
  if (controlsCreated && settingsButton) return;  // placed when the scene was resumed
  const Vec2 offset = HudButtonOffset();
  if (FindControl("button_settings"))
    CreateOrPlaceButton(settingsButton, kSettingsButtonId, "button_settings", "button_settings_hl", {}, offset);
  if (FindControl("button_messages")) {
    CreateOrPlaceButton(messagesButton, kMessagesButtonId, "button_messages", "button_messages_hl", {}, offset);
    messagesButton->visible = false;
    CreateOrPlaceButton(exitButton, kExitButtonId, "button_messages", "button_messages_hl", {}, offset);
    if (const LayoutControl* c = FindControl("button_exit")) exitButton->texture = c->texture;
    if (const LayoutControl* c = FindControl("button_exit_hl")) exitButton->highlightedTexture = c->texture;
  }
  UpdateSocialButton();
}

void MapScene::UpdateSocialButton() {
  if (!FindControl("button_fb")) return;
  const Vec2 offset = HudButtonOffset();
  if (!socialButton) {
    socialButton = CreateButtonWithNonUniformText(kSocialButtonId, "button_fb", "button_fb_hl", "", offset);
  } else if (auto* b = dynamic_cast<ButtonWithNonUniformText*>(socialButton.Get())) {
    PlaceButton(b, "button_fb", "button_fb_hl", offset);
  }
}

Vec2 MapScene::HudButtonOffset() {
  if (!showDiamondsBar && !showLivesBar) return {};
  float top = ScreenHeight;
  for (const char* name : {"button_settings", "button_messages", "button_fb"})
    if (const LayoutControl* c = FindControl(name)) top = std::min(top, std::min(c->rect.y0, c->rect.y1));
  // The bar's bounds span the whole width: whatever sits at the top shares its rows.
  const FloatRect bar = ResourceBarBounds(GetDiamondsBarPosition());
  if (!(bar.Height() > 0)) return {};
  return {0, std::max(0.0f, bar.y1 + bar.Height() * 0.1f - top)};
}

// One line per mount on screen and per HUD button, in window pixels, for scripts.
void MapScene::LogStillRect(const std::string& label, const FloatRect& r) {
  auto it = stillLogged_.find(label);
  if (it != stillLogged_.end() && std::fabs(it->second.x0 - r.x0) <= 2.5f && std::fabs(it->second.y0 - r.y0) <= 2.5f &&
      std::fabs(it->second.x1 - r.x1) <= 2.5f && std::fabs(it->second.y1 - r.y1) <= 2.5f)
    return;
  stillLogged_[label] = r;
  LogDebug("MapScene: %s at %.0f,%.0f,%.0f,%.0f\n", label.c_str(), r.x0, r.y0, r.x1, r.y1);
}

void MapScene::LogScreenRects() {
  LogDebug("MapScene: position %.0f (limits %.0f..%.0f)\n", mapPosition, LowerScrollLimit(), UpperScrollLimit());
  // The map stands still where it is logged: a script's picture of it.
  LogWhenPresented("MapScene: still on screen");
  const LayoutControl* mount = FindControl("level_mount_opened");
  const LayoutControl* stars = FindControl("level_star1");
  const LayoutControl* centre = FindControl("rect_level_center");
  if (mount) {
    const Vec2 half(mount->rect.Width() * 0.5f, mount->rect.Height() * 0.5f);
    std::vector<LevelWithType> keys;
    for (int i = 0; i < (int)stages.size(); ++i) {
      if (!stages[i].pack || !IsStageVisible(i)) continue;
      StageLevelKeys(*stages[i].pack, keys);
      for (const LevelWithType& key : keys) {
        const Vec2 p = GetLevelScreenPosition(key);
        if (p.y + half.y < 0 || p.y - half.y > ScreenHeight || IsLevelHidden(key)) continue;
        LogDebug("MapScene: mount %s at %.0f,%.0f,%.0f,%.0f %s\n", key.ToString().c_str(), p.x - half.x, p.y - half.y,
                 p.x + half.x, p.y + half.y, stages[i].pack->IsLevelOpen(key) ? "open" : "closed");
        // The stars a completed level shows over its mount (the pieces share one place).
        const LevelPack::LPLevel* entry = stages[i].pack->Find(key);
        if (stars && centre && entry && entry->progress >= 2 && (key.type == 0 || key.type == 2)) {
          const FloatRect r = Normalised(Moved(stars->rect, p - centre->rect.Center()));
          LogDebug("MapScene: stars %s at %.0f,%.0f,%.0f,%.0f\n", key.ToString().c_str(), r.x0, r.y0, r.x1, r.y1);
        }
      }
    }
  }
  for (const Button* b : {static_cast<const Button*>(settingsButton), static_cast<const Button*>(exitButton), dynamic_cast<const Button*>(socialButton.Get())}) {
    if (!b || !b->visible) continue;
    const FloatRect r = b->HitRect();
    LogDebug("MapScene: button %d at %.0f,%.0f,%.0f,%.0f\n", b->id, r.x0, r.y0, r.x1, r.y1);
  }
}

// ---- Drawing ----

float MapScene::ContentAlpha() const {
  const float fade = fadeTimer > 0 ? std::clamp(1.0f - fadeTimer / 1000.0f, 0.0f, 1.0f) : 1.0f;
  return fade * drawAlpha;
}

bool MapScene::ShowsHud() const {
  for (const BaseScene* s = currentScene; s; s = s->parent)
    if (s == this) return true;
  return false;
}

void MapScene::DrawBackground(const Color& tint) {
  // At rest the map draws nearly the same every frame: it comes from one texture then, and only
  // what moves (the avatars, the water's swarm) is drawn again. Only as the running scene is it
  // the first thing drawn; under a pop-up it is drawn directly (and the texture freed). Its
  // content joins it when no effect comes between them.
  if (currentScene != this) {
    contentWithMap_ = false;
    mapLayer_.Release();
    DrawMapBackground(tint);
    return;
  }
  // A camera zoom holds still for a moment only: a copy of it would be read back (the frame
  // thread waiting for the whole frame's drawing) for a few frames' use. The map draws directly
  // until the zoom is over.
  if (Zooming()) {
    contentWithMap_ = false;
    mapLayer_.Invalidate();
    DrawMapBackground(tint);
    return;
  }
  contentWithMap_ = !EffectsUnderContent();
  mapLayer_.Draw([this, tint] {
    DrawMapBackground(tint);
    if (contentWithMap_) DrawContent(tint);
  });
}

void MapScene::Draw(const Color& tint) {
  if (!contentWithMap_) DrawContent(tint);
  contentWithMap_ = false;
}

void MapScene::DrawMapBackground(const Color& tint) {
  drawAlpha = std::clamp(tint.a, 0.0f, 1.0f);
  if (fadeTimer > 0)
    if (auto* alchemy = dynamic_cast<AlchemyField*>(CurrentField)) alchemy->DrawBackground();
  const float alpha = ContentAlpha();
  const bool zoomed = ApplyZoomView();
  DrawWater(alpha, zoomed);
  for (int i = 0; i + 1 < (int)stages.size(); ++i)
    if (IsStageVisible(i)) DrawStageDrawables(i, false);
  if (lastLevelMarker) {
    const LevelWithType current = LevelWithType::Parse(GetUserCurrentLevel());
    LevelWithType open;
    GetLastOpenLevelKey(open);
    const Vec2 p = GetLevelScreenPosition(open);
    if (current != LevelPacks.lastLevel && !(p == Vec2(0, 0))) {
      lastLevelMarker->position = p;
      lastLevelMarker->Draw(false, Color(1, 1, 1, alpha));
    }
  }
  if (zoomed) PopTransform();
}

void MapScene::DrawContent(const Color& tint) {
  drawAlpha = std::clamp(tint.a, 0.0f, 1.0f);
  const bool zoomed = ApplyZoomView();
  for (int i = 0; i + 1 < (int)stages.size(); ++i)
    if (IsStageVisible(i)) DrawStageLevels(i);
  DrawClouds();
  DrawAvatars();
  if (zoomed) PopTransform();
  // The buttons, the bar and its counters join the map once it has faded in over the alchemy
  // board it came from, never over that board.
  if (!ShowsHud() || fadeTimer > 0) {
    drawAlpha = 1.0f;
    return;
  }
  GUIElementRegistry::Draw(this, 1);
  const int progress = GetLastCompletedAlchemyLevel();
  if (progress >= gameplayParams.DiamondsUnlockedLevel || progress >= gameplayParams.LivesUnlockedLevel) {
    const LayoutControl* gradient = FindControl("gradient");
    const LayoutControl* rect = FindControl("rect_gradient");
    if (gradient && gradient->texture && rect) {
      SetTexture(gradient->texture);
      const FloatRect r(-0.05f * ScreenWidth, rect->rect.y0, 1.05f * ScreenWidth, rect->rect.y1);
      // Its last rows, faded to an alpha of a few 255ths, are left out when that spares a row of the
      // rasterizer's 4x4 blocks.
      const float blockEdge = 4 * std::floor(r.y1 / 4);
      const float bottom = r.y1 - blockEdge <= r.Height() / 64 ? blockEdge : ScreenHeight;
      DrawRectInClip(r, FloatRect(0, 0, ScreenWidth, bottom), FloatRect(0, 0, 1, 1), Color(1, 1, 1, 1));
    }
  }
  // A pop-up of the map (or of one of its pop-ups) draws the counters itself.
  const BaseScene* popupParent = currentScene && currentScene != this ? currentScene->parent : nullptr;
  if (!(popupParent == this || (popupParent && popupParent->parent == this))) DrawResourceCounters();
  GUIElementRegistry::Draw(this, 0);
  DrawMessageCount();
}

// The count of requests waiting in the inbox, while no pop-up covers the map.
void MapScene::DrawMessageCount() {
  if (currentScene != this || IncomingRequests.empty()) return;
  const LayoutControl* badge = FindControl("button_messages_count");
  if (!badge) return;
  badge->DrawInRect(GetControlRect(badge->name), Color(1, 1, 1, 1));
  if (FindControl("rect_message_request"))
    DrawControlText("rect_message_request", Widen(std::to_string(IncomingRequests.size())));
}
