#include "game/core/scene/SceneHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "Engine/Anim/Animations.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "Platform/Log.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/PlayerProgress.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"

// ---- Well-known scenes ----

namespace {
std::array<BaseScene*, (size_t)SceneSlot::kCount>& Slots() {
  static std::array<BaseScene*, (size_t)SceneSlot::kCount> slots{};
  return slots;
}
}  // namespace

void RegisterSceneSlot(SceneSlot slot, BaseScene* scene) {
  if (slot >= SceneSlot::kGame && slot < SceneSlot::kCount) Slots()[(size_t)slot] = scene;
}

BaseScene* SceneInSlot(SceneSlot slot) {
  if (slot < SceneSlot::kGame || slot >= SceneSlot::kCount) return nullptr;
  return Slots()[(size_t)slot];
}

int LoadAllSceneLayouts() {
  int loaded = 0;
  for (BaseScene* scene : Slots()) {
    if (!scene) continue;
    scene->LoadLayout(true);
    ++loaded;
  }
  return loaded;
}

// ---- Resource-bar counters ----

SkeletalAnimation* diamondsCounterAnimation = nullptr;
SkeletalAnimation* livesCounterAnimation = nullptr;

namespace {
constexpr const char* kResourcesAnimation = "scene_resources";

struct CounterKind {
  const char* suffix;    // of the words: "_diamonds", "_live"
  const char* registry;  // registration name of its animations
  SkeletalAnimation** counter;
  const char* back;      // the counter's back piece
};
const CounterKind kDiamonds{"_diamonds", "diamonds", &diamondsCounterAnimation, "res_diamonds_back"};
const CounterKind kLives{"_live", "live", &livesCounterAnimation, "res_lives_back"};

// An anchor near a screen edge (the friends strip's corner on a wide screen) must not push the
// counter out of sight: it is moved in far enough to show whole.
void KeepOnScreen(SkeletalAnimation& a, const char* back) {
  a.AdvanceAndApply(0);
  const FloatRect r = a.GetSlotRect(back, a.position);
  const float width = SceneScreenSize().x;
  if (!(r.Width() > 0) || !(width > 0)) return;
  const float margin = r.Height() * 0.25f;  // room for the plus that overhangs the back
  if (r.x1 + margin > width) a.position.x -= r.x1 + margin - width;
  else if (r.x0 - margin < 0) a.position.x -= r.x0 - margin;
}

void MoveCounterTo(SkeletalAnimation& a, Vec2 anchor, const char* back) {
  a.position = anchor;
  KeepOnScreen(a, back);
}

// The counter is no longer the bar's: it may stop with the scenes' animations again.
void ReleaseCounter(SkeletalAnimation*& counter, bool stop) {
  if (!counter) return;
  counter->keepPlaying = false;
  if (stop) counter->Stop();
  counter = nullptr;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void StartCounter(const CounterKind& kind, const std::string& word, Vec2 anchor, float scale) {
  if (word.empty()) return;
  SkeletalAnimation* a = PlayAnimation(kResourcesAnimation, "", word, false);
  if (!a || !a->playing) return;
  a->position = anchor;
  a->SetScale(scale, scale);
  KeepOnScreen(*a, kind.back);
  if (StartsWith(word, "activate")) {
    a->QueueAnimation(std::string("active") + kind.suffix, true, 0);
    // The bar outlives the scenes that share it: a scene stopping its own animations as it
    // leaves must not stop (and free for reuse) the counter the next scene keeps.
    a->keepPlaying = true;
    *kind.counter = a;
  } else if (StartsWith(word, "deactivate")) {
    a->QueueAnimation(std::string("inactive") + kind.suffix, false, 0);
    ReleaseCounter(*kind.counter, true);
  }
}

bool WantsCounter(const BaseScene& s) { return s.showDiamondsBar || s.showLivesBar; }
}  // namespace

std::string ResourceCounterWord(bool on, const char* kind, bool isNew) {
  std::string word = on ? "activate" : "deactivate";
  word += kind;
  if (isNew) word += "_new";
  return word;
}

float ResourceCounterScale(Vec2 screen) {
  if (screen.y > screen.x || !(screen.x > 0)) return 1.0f;
  return kLandscapeCounterScale;
}

float CounterScaleToFit(float scale, float width, float livesReach, float diamondsReach, float gap) {
  const float span = livesReach + diamondsReach + gap;
  if (!(span > 0) || !(width > 0)) return scale;
  return std::min(scale, width / span);
}

float ResourceBarScale(Vec2 screen) {
  const float scale = ResourceCounterScale(screen);
  SkeletalAnimation* a = AcquireAnimation(kResourcesAnimation);
  if (!a) return scale;
  a->SetScale(1, 1);
  a->AdvanceAndApply(0);
  // Lives stand right of the left corner, diamonds left of the right one: how far in each reaches,
  // and the room the plus overhanging a back takes between them.
  const FloatRect lives = a->GetSlotRect(kLives.back, {0, 0});
  const FloatRect diamonds = a->GetSlotRect(kDiamonds.back, {0, 0});
  FreeAnimation(a);
  return CounterScaleToFit(scale, screen.x, lives.x1, -diamonds.x0, std::fabs(lives.Height()) * 0.5f);
}

FloatRect ResourceBarBounds(Vec2 anchor) {
  SkeletalAnimation* a = AcquireAnimation(kResourcesAnimation);
  if (!a) return {};
  const float scale = ResourceBarScale(SceneScreenSize());
  a->SetScale(scale, scale);
  a->AdvanceAndApply(0);
  const FloatRect r = a->GetSlotRect("rect_res_bounds", anchor);
  FreeAnimation(a);
  return r;
}

FloatRect DiamondsCounterBounds(Vec2 anchor) {
  SkeletalAnimation* a = AcquireAnimation(kResourcesAnimation);
  if (!a) return {};
  const float scale = ResourceBarScale(SceneScreenSize());
  a->SetScale(scale, scale);
  a->position = anchor;
  KeepOnScreen(*a, kDiamonds.back);
  const FloatRect r = a->GetSlotRect(kDiamonds.back, a->position);
  FreeAnimation(a);
  return r;
}

void StartResourceCounterAnimations(BaseScene& scene, bool diamondsChange, bool diamondsOn, bool livesChange,
                                    bool livesOn) {
  const PlayerProgress* progress = GetPlayerProgress();
  const LevelWithType last = progress ? progress->LastCompletedLevel() : LevelWithType();
  const int level = last.level;
  const bool alchemy = last.type == 1;
  std::string diamondsWord, livesWord;
  if (diamondsChange)
    diamondsWord = ResourceCounterWord(diamondsOn, kDiamonds.suffix,
                                       diamondsOn && alchemy && level == gameplayParams.DiamondsUnlockedLevel);
  if (livesChange)
    livesWord = ResourceCounterWord(livesOn, kLives.suffix, livesOn && alchemy && level == gameplayParams.LivesUnlockedLevel);
  SetUpSceneResourcesAnimation(diamondsWord, livesWord, scene.GetDiamondsBarPosition(), scene.GetLivesBarPosition());
}

void SetUpSceneResourcesAnimation(const std::string& diamondsWord, const std::string& livesWord, Vec2 diamondsAnchor,
                                  Vec2 livesAnchor) {
  float scale = ResourceBarScale(SceneScreenSize());
  StartCounter(kDiamonds, diamondsWord, diamondsAnchor, scale);
  StartCounter(kLives, livesWord, livesAnchor, scale);
}

void HideResourceCounters(bool diamonds, bool lives) {
  if (diamonds) {
    ReleaseCounter(diamondsCounterAnimation, true);
    UnregisterAnimationsOf(kDiamonds.registry);
  }
  if (lives) {
    ReleaseCounter(livesCounterAnimation, false);
    UnregisterAnimationsOf(kLives.registry);
  }
}

namespace {
float CounterProgress(const SkeletalAnimation* a) {
  return a && a->GetTrackDuration() > 0 ? a->GetTrackTime() / a->GetTrackDuration() : 0.0f;
}
void SetCounterProgress(SkeletalAnimation* a, float progress) {
  if (a) a->SetTrackTime(a->GetTrackDuration() * std::clamp(progress, 0.0f, 1.0f));
}
}  // namespace

void GetResourceCounterProgress(float& diamonds, float& lives) {
  diamonds = CounterProgress(diamondsCounterAnimation);
  lives = CounterProgress(livesCounterAnimation);
}

void SetResourceCounterProgress(float diamonds, float lives) {
  SetCounterProgress(diamondsCounterAnimation, diamonds);
  SetCounterProgress(livesCounterAnimation, lives);
}

bool ResourceBarNeedsTransition(const BaseScene& scene) {
  if (const BaseScene* p = pendingScene) {
    bool above = p->parent == &scene || (p->parent && p->parent->parent == &scene);
    if (above && WantsCounter(*p)) return false;
  }
  return WantsCounter(scene) && !(scene.parent && WantsCounter(*scene.parent));
}

void BaseScene::ShowResourceCounters() {
  bool diamondsOn = showDiamondsBar, livesOn = showLivesBar;
  bool diamondsChange = diamondsOn != (diamondsCounterAnimation != nullptr);
  bool livesChange = livesOn != (livesCounterAnimation != nullptr);
  // A counter the scene keeps stands where this scene wants it (the level moves the diamonds
  // counter off its board; the level end and the pop-ups have it back at the bar's place).
  if (diamondsOn && !diamondsChange) MoveCounterTo(*diamondsCounterAnimation, GetDiamondsBarPosition(), kDiamonds.back);
  if (livesOn && !livesChange) MoveCounterTo(*livesCounterAnimation, GetLivesBarPosition(), kLives.back);
  if (!diamondsChange && !livesChange) return;
  StartResourceCounterAnimations(*this, diamondsChange, diamondsOn, livesChange, livesOn);
}

void BaseScene::HideUnwantedResourceCounters() {
  bool diamonds = !showDiamondsBar && diamondsCounterAnimation;
  bool lives = !showLivesBar && livesCounterAnimation;
  if (diamonds || lives) HideResourceCounters(diamonds, lives);
}

// ---- Resource buttons ----

namespace {
bool LivesFull() { return SettingsStore::Money[kMoneyLives] >= gameplayParams.LivesMaxValue; }

void SetButtonTextures(BaseScene& scene, Button* button, const std::string& normal, const std::string& highlighted) {
  if (!button) return;
  const BaseScene::LayoutControl* n = scene.GetControl(normal);
  const BaseScene::LayoutControl* h = scene.GetControl(highlighted);
  button->texture = n ? n->texture : nullptr;
  button->highlightedTexture = h ? h->texture : nullptr;
}
}  // namespace

namespace {
constexpr int kDiamondsButtonId = 42;
constexpr int kAddLifeButtonId = 43;
constexpr const char* kDiamondsFace = "button_res_diamonds";
constexpr const char* kAddLifeFace = "button_res_add_life";

// Where each bar button was last logged, so scripts can press it: once its counter has settled
// ("active..."), and again when it moved since.
std::map<GUIElementId, FloatRect>& LoggedButtonRects() {
  static std::map<GUIElementId, FloatRect> rects;
  return rects;
}

void LogSettledButton(const BaseScene& scene, const Button& button, const SkeletalAnimation& counter,
                      const char* backSlot, const char* label) {
  if (counter.GetAnimationName().rfind("active", 0) != 0) return;
  const FloatRect r = button.NormalRect();
  auto [it, added] = LoggedButtonRects().try_emplace(gui_element_ids::IdOf(&button), r);
  if (!added) {
    if (std::fabs(it->second.x0 - r.x0) < 8 && std::fabs(it->second.y0 - r.y0) < 8) return;
    it->second = r;
  }
  LogDebug("%s: resource button %s at %.0f,%.0f %.0f,%.0f\n", scene.name.c_str(), label, r.x0, r.y0, r.x1, r.y1);
  // The whole counter too: what the player sees beside the button.
  const FloatRect back = counter.GetSlotRect(backSlot, counter.position);
  LogDebug("%s: resource counter %s at %.0f,%.0f %.0f,%.0f\n", scene.name.c_str(),
           std::string(backSlot).find("lives") != std::string::npos ? "lives" : "diamonds", back.x0, back.y0, back.x1,
           back.y1);
}

// A bar button sits on its slot of the counter skeleton, so it moves and fades with the counter.
// Without that counter on screen there is nothing to press: false.
bool FollowCounter(const BaseScene& scene, Button* button, SkeletalAnimation* counter, const char* slot,
                   const char* backSlot, const char* label) {
  if (!counter) return false;
  if (!button) return true;
  const FloatRect r = counter->GetSlotRect(slot, counter->position);
  const Vec2 size(std::fabs(r.Width()), std::fabs(r.Height()));
  if (size.x > 0 && size.y > 0) {  // a skeleton without the slot leaves the layout's place
    button->position = button->highlightedPosition = r.Center();
    button->size = size;
    button->highlightedSize = Vec2(size.x * 1.08f, size.y * 1.08f);
  }
  button->color.a = std::clamp(counter->GetSlotColor(backSlot).a, 0.0f, 1.0f);
  LogSettledButton(scene, *button, *counter, backSlot, label);
  return true;
}

bool Unlocked(int32_t level) {
  const PlayerProgress* progress = GetPlayerProgress();
  return (progress ? progress->LastCompletedAlchemyLevel() : 0) >= level;
}

// A scene may hand all its elements to the registry (RemoveSceneElements, DestroyAll) without
// going through ReleaseResourceButtons: a button queued or gone is forgotten.
template <class T>
void ForgetIfGone(GUIElementRef<T>& ref) {
  GUIElement* e = ref.Get();
  const auto& queue = GUIElementRegistry::DeletionQueue();
  if (!e || std::find(queue.begin(), queue.end(), e) != queue.end()) ref = nullptr;
}
}  // namespace

void BaseScene::CreateResourceButtons() {
  ForgetGoneResourceButtons();
  // Scenes without the "resources" layout group have no bar buttons.
  if (showDiamondsBar && FindControl(kDiamondsFace) && (!diamondsButton || dynamic_cast<Button*>(diamondsButton.Get()))) {
    Button* b = static_cast<Button*>(diamondsButton.Get());
    if (!b) b = CreateButton(kDiamondsButtonId, kDiamondsFace, "button_res_diamonds_hl", "");
    else PlaceButton(b, kDiamondsFace, "button_res_diamonds_hl");
    diamondsButton = b;
  }
  if (showLivesBar && FindControl(kAddLifeFace)) {
    if (!addLifeButton) addLifeButton = CreateButton(kAddLifeButtonId, kAddLifeFace, "button_res_add_life_hl", "");
    else PlaceButton(addLifeButton, kAddLifeFace, "button_res_add_life_hl");
  }
  UpdateResourceButtons();
}

void BaseScene::ReleaseResourceButtons() {
  // Only elements still registered are queued: after DestroyAll the references read null.
  for (GUIElementId id : {diamondsButton.Id(), addLifeButton.Id()}) LoggedButtonRects().erase(id);
  GUIElementRegistry::QueueDeletion(diamondsButton);
  GUIElementRegistry::QueueDeletion(addLifeButton);
  diamondsButton = nullptr;
  addLifeButton = nullptr;
}

void BaseScene::ForgetGoneResourceButtons() {
  const GUIElementId diamonds = diamondsButton.Id(), addLife = addLifeButton.Id();
  ForgetIfGone(diamondsButton);
  ForgetIfGone(addLifeButton);
  if (!diamondsButton) LoggedButtonRects().erase(diamonds);
  if (!addLifeButton) LoggedButtonRects().erase(addLife);
}

void BaseScene::UpdateResourceButtons() {
  ForgetGoneResourceButtons();
  if (diamondsButton) {
    const bool onScreen =
        FollowCounter(*this, dynamic_cast<Button*>(diamondsButton.Get()), diamondsCounterAnimation, kDiamondsFace,
                      "res_diamonds_back", "diamonds");
    diamondsButton->visible = showDiamondsBar && Unlocked(gameplayParams.DiamondsUnlockedLevel) && onScreen;
  }
  if (addLifeButton) {
    const bool onScreen =
        FollowCounter(*this, addLifeButton, livesCounterAnimation, kAddLifeFace, "res_lives_back", "add_life");
    addLifeButton->visible = showLivesBar && Unlocked(gameplayParams.LivesUnlockedLevel) && onScreen;
    if (!LivesFull())
      SetButtonTextures(*this, addLifeButton, "button_res_add_life", "button_res_add_life_hl");
    else
      SetButtonTextures(*this, addLifeButton, "button_res_add_life_gray", "button_res_add_life_gray");
  }
}

void BaseScene::OnElementPressed(GUIElement* element) {
  if (!element || element != diamondsButton) return;
  BaseScene* shop = SceneInSlot(SceneSlot::kShop);
  if (shop && shop != currentScene) shop->PrefetchOpeningPictures();
}

bool BaseScene::HandleResourceButton(GUIElement* button) {
  if (!button) return false;
  BaseScene* shop = SceneInSlot(SceneSlot::kShop);
  BaseScene* refill = SceneInSlot(SceneSlot::kRefillLives);
  if (button == diamondsButton) {
    if (!shop) return false;
    // Already in the shop: the press is still the diamonds button's, it just opens nothing.
    if (currentScene == shop) return true;
    shop->parent = this == refill ? parent : this;  // the shop takes the lives pop-up's place
    SwitchScene(shop);
    return true;
  }
  if (button == addLifeButton) {
    if (!refill || LivesFull() || currentScene == refill) return false;
    refill->parent = this == shop ? parent : this;
    SwitchScene(refill);
    return true;
  }
  return false;
}

void BaseScene::SetSoundButtonTextures(Button* button) {
  if (SettingsStore::Sound)
    SetButtonTextures(*this, button, "cmn_button_sound_on", "cmn_button_sound_on_hl");
  else
    SetButtonTextures(*this, button, "cmn_button_sound_off", "cmn_button_sound_off_hl");
}

void BaseScene::SetMusicButtonTextures(Button* button) {
  if (SettingsStore::Music)
    SetButtonTextures(*this, button, "cmn_button_music_on", "cmn_button_music_on_hl");
  else
    SetButtonTextures(*this, button, "cmn_button_music_off", "cmn_button_music_off_hl");
}
