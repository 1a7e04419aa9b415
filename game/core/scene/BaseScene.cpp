#include "game/core/scene/BaseScene.h"

#include "Engine/Texture/TextureHost.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Engine/Anim/Animations.h"
#include "Engine/Math/MathUtil.h"
#include "Platform/Log.h"
#include "Platform/Window.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneServices.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/graphics/AnimationRegistry.h"

// ---- Construction and scene list ----

const BaseScene::TransitionWord BaseScene::kStateWords[4] = {
    {"activate", 0, false}, {"active", 0, true}, {"deactivate", 0, false}, {"inactive", 0, false}};

std::vector<BaseScene*>& SceneList() {
  static std::vector<BaseScene*> list;
  return list;
}

BaseScene::BaseScene(int id) : sceneId(id) { SceneList().push_back(this); }

BaseScene::~BaseScene() {
  auto& list = SceneList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Vec2 SceneScreenSize() {
  if (ScreenWidth > 0 && ScreenHeight > 0) return {ScreenWidth, ScreenHeight};
  if (g_mainWindow) return {(float)g_mainWindow->width, (float)g_mainWindow->height};
  return {0, 0};
}

bool NameHasOrientationVariants(const std::string& n) {
  return n.find("gamescene") != std::string::npos || n.find("friends") != std::string::npos;
}

// ---- Protocol defaults ----

void BaseScene::Enter() { Resume(); }

void BaseScene::Leave(bool) {
  ReleaseLayoutAnimation();
  Suspend();
  requestedState = kGone;
  parent = nullptr;
}

void BaseScene::Resume() {
  LoadLayout(false);
  UpdateControls();
  controlsCreated = true;
  requestedState = kAppearing;
  SetTransitionState(kAppearing);
  scene_services::BroadcastSceneShown(sceneId);
}

// The resource bar's buttons go with the scene's other controls; the next Resume makes them again.
void BaseScene::Suspend() { ReleaseResourceButtons(); }

void BaseScene::Update() {
  UpdateControls();
  if (state != requestedState) SetTransitionState(requestedState);
  if (transitionTimeLeft > 0) transitionTimeLeft = std::max(transitionTimeLeft - frameStep, 0.0f);
}

void BaseScene::Draw(const Color&) {}

void BaseScene::OnTouchDown(float x, float y) { OnElementPressed(scene_services::RegistryTouchDown(x, y)); }
void BaseScene::OnTouchMove(float x, float y) { scene_services::RegistryTouchMove(x, y); }
void BaseScene::OnTouchUp(float, float) {}
void BaseScene::OnTouchCancel() {}
bool BaseScene::OnBack() { return false; }
void BaseScene::OnKeyDown(int) {}

void BaseScene::ReloadLayout() {
  layoutReloadRequested = true;
  LoadLayout(false);
}

void BaseScene::FinishTransition() {
  if (state == kAppearing)
    requestedState = kShown;
  else if (state == kDisappearing)
    requestedState = kGone;
}

void BaseScene::OnAppExit() {
  static int depth = 0;  // pop-ups over pop-ups; a loop of parents ends
  if (!parent || parent == this || depth > 8) return;
  ++depth;
  parent->OnAppExit();
  --depth;
}
void BaseScene::UpdateControls() {}

void BaseScene::HideSocialButton() {
  if (socialButton) scene_services::HideElement(socialButton);
}

void BaseScene::UpdateSocialButton() {}

void BaseScene::PlayStateAnimation(const TransitionWord& word) { StartLayoutAnimation(word); }

Vec2 BaseScene::GetAnimationPosition() {
  Vec2 s = SceneScreenSize();
  return {s.x / 2, s.y / 2};
}

float BaseScene::GetAnimationScale() { return FitScaleForControl("rect_scene_border", false); }

Vec2 BaseScene::GetDiamondsBarPosition() { return {SceneScreenSize().x, 0}; }
Vec2 BaseScene::GetLivesBarPosition() { return {0, 0}; }

// ---- Transitions and layout animation ----

bool BaseScene::SetTransitionState(int s) {
  if (s == state) return false;
  state = s;
  const TransitionWord& word = kStateWords[std::clamp(s, 0, 3)];
  if (s == kAppearing) {
    scene_services::StartResourceCounters(*this);
    PlayStateAnimation(word);
    transitionLength = transitionTimeLeft = 200.0f;
  } else if (s == kDisappearing) {
    PlayStateAnimation(word);
    transitionLength = transitionTimeLeft = 400.0f;
  } else {
    scene_services::HideUnwantedResourceCounters(*this);
    PlayStateAnimation(word);
    // Which counters the scene draws: scripts wait for each to log itself settled.
    if (s == kShown)
      LogDebug("%s: shown with counters%s%s\n", name.c_str(), showDiamondsBar ? " diamonds" : "",
               showLivesBar ? " lives" : (showDiamondsBar ? "" : " none"));
  }
  return true;
}

std::string BaseScene::LayoutAnimationName() const {
  if (!NameHasOrientationVariants(name)) return name;
  Vec2 s = SceneScreenSize();
  return name + (s.y > s.x ? "_v" : "_h");
}

void BaseScene::StartLayoutAnimation(const TransitionWord& word) {
  const std::string skeletonName = LayoutAnimationName();
  if (!layoutAnimation) {
    // The first word starts with Play, so the pool advances the instance from now on.
    Vec2 pos = GetAnimationPosition();
    layoutAnimation = PlayAnimation(skeletonName, "", word.animation, word.loop);
    if (!layoutAnimation) {
      FinishTransition();
      return;
    }
    layoutAnimation->reusable = false;  // ours until ReleaseLayoutAnimation
    layoutAnimation->position = layoutAnimationPos = pos;
    layoutAnimation->AddCompletionListener([this](int track) {
      if (track == 0) OnLayoutAnimationComplete(this);
    });
    float scale = GetAnimationScale();
    layoutAnimation->SetScale(scale, scale);
    SetLayoutMixes();
    if (!layoutAnimation->playing) {
      FinishTransition();
      return;
    }
    // The first frame already shows the animation's pose.
    layoutAnimation->AdvanceAndApply(0.01f);
  } else {
    // A layout animation that lacks this state's animation must still let the transition
    // finish, or the scene and every pending switch would wait for ever.
    if (!layoutAnimation->HasAnimation(word.animation)) {
      FinishTransition();
      return;
    }
    const std::string previous = layoutAnimation->GetAnimationName();
    if (layoutAnimation->playing) {
      layoutAnimation->SetAnimation(word.animation, word.loop);
      RekeyAnimation(skeletonName, previous, word.animation);
    } else {
      layoutAnimation->Play("", word.animation, word.loop);
    }
  }
  if (word.durationMs > 0) layoutAnimation->SetDurationMs(word.durationMs);
  LogDebug("Layout animation %s: %s\n", skeletonName.c_str(), word.animation);
  scene_services::PlayTransitionSound(MakeSoundName(skeletonName, word.animation));
}

void BaseScene::OnLayoutAnimationComplete(void* scene) { static_cast<BaseScene*>(scene)->FinishTransition(); }

void BaseScene::PlayLayoutAnimation(const std::string& animationName) {
  if (layoutAnimation && layoutAnimation->HasAnimation(animationName))
    layoutAnimation->QueueAnimation(animationName, false, 0);
}

void BaseScene::SetLayoutMixes() {
  static const char* const kMixes[][2] = {{"activate", "active"},
                                          {"active", "deactivate"},
                                          {"deactivate", "inactive"},
                                          {"active", "video_lock_click"},
                                          {"video_lock_click", "active"}};
  if (!layoutAnimation) return;
  for (const auto& mix : kMixes) layoutAnimation->SetMix(mix[0], mix[1], 0.1f);
}

void BaseScene::ReleaseLayoutAnimation() {
  FreeAnimation(layoutAnimation);  // back to the pool, which owns it
  layoutAnimation = nullptr;
  layoutAnimationPos = {0, 0};
}

void BaseScene::RestartStateAnimation() {
  const TransitionWord& word = kStateWords[std::clamp(state, 0, 3)];
  float progress = 0;
  if (layoutAnimation && layoutAnimation->GetTrackDuration() > 0)
    progress = layoutAnimation->GetTrackTime() / layoutAnimation->GetTrackDuration();
  bool counters = (state == kAppearing || state == kDisappearing) && scene_services::ResourceBarNeedsTransition(*this);
  float diamondsProgress = 0, livesProgress = 0;
  if (counters) scene_services::TakeResourceCounters(diamondsProgress, livesProgress);
  PlayStateAnimation(word);
  if (layoutAnimation)
    layoutAnimation->SetTrackTime(layoutAnimation->GetTrackDuration() * std::clamp(progress, 0.0f, 1.0f));
  if (counters) scene_services::RestoreResourceCounterProgress(diamondsProgress, livesProgress);
}

// ---- Background dimming ----

float BaseScene::DimmingAlpha() const {
  if (transitionLength <= 0) return 1.0f;
  float t = transitionTimeLeft / transitionLength;
  return (state == kAppearing || state == kShown) ? 1.0f - t : t;
}

namespace {
// The scenes drawn beneath the current one this frame, bottom first ("NAME" or "NAME (pop-up)").
std::vector<std::string>& DrawnBeneath() {
  static std::vector<std::string> names;
  return names;
}

// Once the current scene is shown: "SCENE: drawn over A, B (pop-up)", again when the list changes.
void LogDrawnBeneath(const BaseScene& scene) {
  static std::map<std::string, std::string> logged;
  if (scene.state != BaseScene::kShown) {
    logged.erase(scene.name);
    return;
  }
  std::string list;
  for (const std::string& name : DrawnBeneath()) list += (list.empty() ? "" : ", ") + name;
  std::string& last = logged[scene.name];
  if (last == list) return;
  last = list;
  LogDebug("%s: drawn over %s\n", scene.name.c_str(), list.c_str());
}
}  // namespace

void BaseScene::DrawBackground(const Color& tint) {
  if (!parent) return;
  const bool current = this == currentScene;
  if (current) DrawnBeneath().clear();
  // A pop-up under this one is hidden, never half shown around and through this one: what it
  // covers is drawn in its place, dimmed once (the wheel over the continue offer stands over the
  // level as it does after its prize, and over the map as from there).
  BaseScene* under = parent;
  for (int depth = 0; under->parent && depth < 8; ++depth) under = under->parent;
  under->DrawBackground(tint);
  under->Draw(tint);
  DrawnBeneath().push_back(under->name + (under->parent ? " (pop-up)" : ""));
  scene_services::DrawDimmingQuad(DimmingAlpha());
  if (current) LogDrawnBeneath(*this);
}

// ---- Helpers ----

void BaseScene::PrefetchOpening() {
  PrefetchOpeningSound();
  PrefetchOpeningPictures();
}

void BaseScene::PrefetchOpeningPictures() {
  // The layout's pictures (and the atlas pages of its sprites), which LoadTextures binds as it
  // resumes: a layout not read yet is read now (its Resume then keeps it).
  // Only the host's own records: a layout may outlive the records it was read with (the textures
  // made again, as tests do between runs).
  if (layoutControls.empty()) BaseScene::LoadLayout(true);
  for (LayoutControl& c : layoutControls)
    if (IsRegisteredTexture(c.texture)) PrefetchTexture(c.texture);
}

void BaseScene::PrefetchOpeningSound() {
  scene_services::PrefetchSound(MakeSoundName(LayoutAnimationName(), kStateWords[kAppearing].animation));
}

std::string BaseScene::MakeSoundName(const std::string& animationName, const std::string& word) {
  std::string base = animationName;
  if (base.size() >= 2 && (base.compare(base.size() - 2, 2, "_v") == 0 || base.compare(base.size() - 2, 2, "_h") == 0))
    base.resize(base.size() - 2);
  return base + "_" + word + ".ogg";
}

float FitScale(float screenW, float screenH, float rectW, float rectH, float scale) {
  rectW = std::fabs(rectW);
  rectH = std::fabs(rectH);
  if (rectW <= 0 || rectH <= 0) return 0.0f;  // never let inf/NaN reach drawing
  return std::min(screenW * scale / rectW, screenH * scale / rectH);
}

float BaseScene::FitScaleForControl(const std::string& controlName, bool lessResourceBar) {
  FloatRect r = GetControlRectIn(controlName, layoutAnimation, layoutAnimationPos);
  float barBottom = 0;
  if (lessResourceBar && scene_services::DiamondsCounterShown()) barBottom = scene_services::ResourceBarBottom(*this);
  float s = layoutAnimation ? layoutAnimation->scaleX : 1.0f;
  Vec2 screen = SceneScreenSize();
  return FitScale(screen.x, screen.y - barBottom, r.Width(), r.Height(), s);
}

void BaseScene::CloseOnTapOutside(Vec2 point) {
  const LayoutControl* border = FindControl("rect_scene_border");
  if (border && !border->rect.Contains(point.x, point.y)) OnBack();
}
