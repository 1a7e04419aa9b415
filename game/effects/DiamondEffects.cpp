/*
 * Diamonds fly to the interface's diamond counter, and other effects carry animations across a
 * scene change. Each board diamond flight raises DiamondFlightsInAir and opens the shared field
 * animation when none is playing. When it lands it credits one free diamond, sends a resource
 * event and saves, and the last one to land queues the field's closing. Shop and survey flights
 * all go through AddShopDiamondFlight and credit in their own Settle. Interscene flights draw
 * under the map camera's transform through CameraSpace, and EndAllIntersceneFX and
 * DeactivateAlchemyCompleteFX find them through CollectIntersceneFX.
 */
#include "game/effects/DiamondEffects.h"

#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Effects/FXHost.h"
#include "Engine/Math/MapCamera.h"
#include "Engine/Math/Matrix4.h"
#include "Engine/Render/DrawHelpers.h"
#include "game/core/model/TileSize.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/PlayerProgress.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/MoneyLedger.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/EffectSounds.h"
#include "game/effects/GameFXHost.h"
#include "game/effects/ScenePoints.h"
#include "Platform/Log.h"
#include "Platform/Random.h"

// Shared between AddDiamondFlyFX, which opens it, and DiamondFlyFX::OnFinish, which closes it;
// ForgetDiamondField puts it back to null.
SkeletalAnimation* DiamondFieldAnimation = nullptr;
// Raised in DiamondFlyFX::Start and lowered in OnFinish; the field closes only when it drops to
// zero.
int32_t DiamondFlightsInAir = 0;

namespace {
constexpr const char* kDiamondSound = "diamond_fly.ogg";
constexpr const char* kFieldSkeleton = "scene_resources";  // the resource bar holds the field
constexpr const char* kFieldActivate = "activate_diamonds_field";
constexpr const char* kFieldDeactivate = "deactivate_diamonds_field";
// These three codes are passed as the resource kind and source of the resource-added events.
constexpr int32_t kFreeDiamonds = 0;
constexpr int32_t kBoardSource = 3;
constexpr int32_t kSurveySource = 6;

// Compares absolute widths, so a flipped rect still gives a positive ratio. A zero divisor gives 1
// instead of dividing by zero; for example a = -40 and b = 20 gives 2.
float WidthRatio(float a, float b) { return b == 0 ? 1.0f : std::fabs(a) / std::fabs(b); }

// The diamond field's slot of that name, else the current scene's control; false when neither
// has it.
bool InterfaceRect(const std::string& name, FloatRect& out) {
  if (DiamondFieldAnimation) out = DiamondFieldAnimation->GetSlotRect(name, DiamondFieldAnimation->position);
  else if (currentScene) out = currentScene->GetControlRect(name);
  else out = FloatRect();
  // A rect whose width and height are both zero counts as not found, so a missing slot or control
  // falls through to the caller's fallback.
  return out.Width() != 0 || out.Height() != 0;
}

// Where a diamond flight ends and the scale it reaches from `fromWidth`.
Vec2 CounterTarget(const std::string& name, float fromWidth, float& scale) {
  FloatRect r;
  if (!InterfaceRect(name, r)) {
    scale = 1.0f;
    // With scale 1 the diamond keeps its size on this fallback path.
    return {ScreenWidth - TileSize, TileSize};  // the counter's corner of the screen
  }
  // For example, a 30-wide icon slot and a 60-wide cell give 0.5. Callers that pass fromWidth 0
  // always get 1 and ignore it.
  scale = WidthRatio(r.Width(), fromWidth);
  return r.Center();
}

// Zero or negative amounts do nothing. Unpaid diamonds go through AddMoney, while paid ones go to
// the kMoneySecond slot and the ledger.
void CreditDiamonds(int32_t amount, bool paid) {
  if (amount <= 0) return;
  if (!paid) {
    AddMoney(amount);
    return;
  }
  int32_t& second = SettingsStore::Money[kMoneySecond];
  // The sum is widened to 64 bits so that it saturates instead of wrapping: a balance of INT32_MAX
  // - 5 plus 10 stays at INT32_MAX. The ledger is still told the full amount.
  second = (int32_t)std::min<int64_t>((int64_t)second + amount, INT32_MAX);
  if (MoneyLedger* ledger = GetMoneyLedger()) ledger->MoneyEarned(kMoneySecond, amount);
}

// The level the player is on, for the resource events; none without the level packs.
LevelWithType PlayersLevel() {
  const PlayerProgress* progress = GetPlayerProgress();
  // Without player progress this falls back to a default-constructed LevelWithType.
  return progress ? progress->CurrentLevel() : LevelWithType();
}

void ForgetDiamondField() {
  if (!DiamondFieldAnimation) return;
  DiamondFieldAnimation->Stop();
  // While held as the field, the animation is kept non-reusable, and it is released back here.
  DiamondFieldAnimation->reusable = true;
  // Only the field's entries: the diamond counter of the same bar keeps its own.
  UnregisterAnimationsOf("_diamonds_field");
  // The next AddDiamondFlyFX opens a fresh field.
  DiamondFieldAnimation = nullptr;
}

// The resource bar playing the field's opening where the scene shows its diamonds.
SkeletalAnimation* OpenDiamondField() {
  SkeletalAnimation* field = PlayAnimation(kFieldSkeleton, "", kFieldActivate, false);
  // Null when the animation cannot be played or does not start, so board diamonds then fly without
  // a field.
  if (!field || !field->playing) return nullptr;
  // No finish callback while flights are in the air; DiamondFlyFX::OnFinish sets one only after
  // queueing the closing.
  field->finishCallback = nullptr;
  field->reusable = false;  // ours until forgotten, even once it stopped
  // Without a scene, the field sits two tiles in from the right edge and one tile down.
  field->position = currentScene ? currentScene->GetDiamondsBarPosition() : Vec2(ScreenWidth - 2 * TileSize, TileSize);
  float scale = ResourceBarScale({ScreenWidth, ScreenHeight});
  field->SetScale(scale, scale);
  return field;
}

// The map camera's matrix for the drawing, put back afterwards.
class CameraSpace {
 public:
  // Pushes a transform only when there is a camera, and the destructor pops only in that case, so
  // each push has its matching pop.
  CameraSpace(const MapCamera* camera, float position) : on(camera != nullptr) {
    if (!on) return;
    Matrix4 m;
    camera->GetViewMatrix(position, camera->GetZoomAt(position), m);
    PushTransform(&m);
  }
  ~CameraSpace() {
    if (on) PopTransform();
  }

 private:
  bool on;
};
}  // namespace

// ---- Board diamonds ----

void DiamondFlyFX::Start() {
  AnimationFX::Start();
  // Paired with the decrement in OnFinish.
  ++DiamondFlightsInAir;
}

void DiamondFlyFX::Settle() {
  CreditDiamonds(1, false);
  GameEventBus::BroadcastResourceAdded(kFreeDiamonds, 1, kBoardSource, PlayersLevel());
  SettingsStore::Save();
}

void DiamondFlyFX::OnFinish() {
  Settle();
  // Every landing but the last returns here. The reset to 0 clamps a count that went below zero.
  if (--DiamondFlightsInAir > 0) return;
  DiamondFlightsInAir = 0;
  if (!DiamondFieldAnimation) return;
  DiamondFieldAnimation->QueueAnimation(kFieldDeactivate, false, 0);
  // The finish callback is set only after the closing is queued, so it applies to the
  // deactivation.
  DiamondFieldAnimation->finishCallback = AlwaysFinish;
}

void AddDiamondFlyFX(const FloatRect& cellRect) { AddDiamondFlyFX(cellRect, FloatRect(0, 0, ScreenWidth, ScreenHeight)); }

void AddDiamondFlyFX(const FloatRect& cellRect, const FloatRect& board) {
  // A field that has stopped playing, such as one whose closing has run, is released before a new
  // one is opened, rather than reused.
  if (DiamondFieldAnimation && !DiamondFieldAnimation->playing) ForgetDiamondField();
  if (!DiamondFieldAnimation) DiamondFieldAnimation = OpenDiamondField();
  // The flight lasts as long as the field's opening, so the diamond lands as the field finishes
  // opening. A zero, negative or NaN duration falls back to 1000 ms, because the test is written
  // as !(lifetime > 0).
  float lifetime = DiamondFieldAnimation ? DiamondFieldAnimation->GetAnimationDurationMs(kFieldActivate) : 0.0f;
  if (!(lifetime > 0)) lifetime = 1000.0f;  // no field art: the diamond still flies and lands
  float scale = 1.0f;
  Vec2 target = CounterTarget("rect_res_diamond_icon_static", cellRect.Width(), scale);
  auto* fx = new DiamondFlyFX;
  // Layer 7, above the scene content. The path goes from the cell centre to the top middle of the
  // board, then to the board's top-left corner, then to the counter.
  fx->InitPath(7, {cellRect.Center(), {board.Center().x, board.y1}, {board.x1, board.y1}, target}, lifetime);
  fx->Init(AcquireFXAnimation("diamond"), "default", "break_effect_fly", cellRect.Center(), true);
  fx->scaleFrom = 1.0f;
  // The diamond grows or shrinks from cell size to the icon's size along the way.
  fx->scaleTo = scale;
  fx->easingMode = 2;
  FXHostInstance.Add(fx);
  PlayEffectSound(kDiamondSound);
}

// ---- Shop and survey diamonds ----

int32_t ShopFlightAmount(int32_t amount, int32_t i) { return i < 9 ? amount / 10 : amount - 9 * (amount / 10); }

void AddShopDiamondFlight(const std::vector<Vec2>& points, FX* fx, float delay) {
  if (!fx) return;
  // With no path the effect never reaches the host, so it is settled at once through OnFinish and
  // then deleted here.
  if (points.empty()) {
    LogDebug("AddShopDiamondFlight: no key points; the diamonds land at once");
    fx->OnFinish();
    delete fx;
    return;
  }
  const int r = PresentationRand();
  // For r from 0 to 32767 this spans 675 to 825 ms: r = 0 gives 675 ms and r = 32767 gives 825 ms.
  float lifetime = 750.0f + (float)((2 * r - 32767) * 75) / 32767.0f;
  fx->InitPath(8, points, lifetime);
  fx->Init(AcquireFXAnimation("shop_diamond"), "", "shop_diamond_fx", points[0], false);
  fx->scaleFrom = 0.7f;
  fx->scaleTo = 1.0f;
  fx->easingMode = 2;
  // The delay lets callers stagger several flights.
  FXHostInstance.Add(fx, delay);
}

void ShopDiamondFlyFX::Settle() {
  // A non-positive amount credits nothing, but the settings are still saved.
  if (amount > 0) CreditDiamonds(amount, paid);
  SettingsStore::Save();
}

void ShopDiamondFlyFX::OnFinish() {
  // The animation is released before crediting; the same order is used in
  // SurveyDiamondFlyFX::OnFinish.
  if (animation) animation->reusable = true;
  Settle();
}

void SurveyDiamondFlyFX::Settle() {
  // Unlike the shop flight, a non-positive amount here returns without saving.
  if (amount <= 0) return;
  CreditDiamonds(amount, false);
  GameEventBus::NotifyResourceAdded(kFreeDiamonds, amount, kSurveySource, PlayersLevel());
  SettingsStore::Save();
}

void SurveyDiamondFlyFX::OnFinish() {
  if (animation) animation->reusable = true;
  Settle();
}

void AddShopDiamondFlyFX(int32_t amount, bool paid) {
  Vec2 s = GetScenePoints().TutorialPoint();
  float unused = 1.0f;
  // fromWidth 0 makes the scale 1, and it goes unused.
  Vec2 t = CounterTarget("rect_diamond_to_interface", 0, unused);
  float tile = TileSize;
  for (int32_t i = 0; i < 10; ++i) {
    // Each start point is jittered by up to half a tile on each axis around the tutorial point.
    const float jx = ((float)PresentationRand() / (float)kGameRandMax - 0.5f) * tile;
    const float jy = ((float)PresentationRand() / (float)kGameRandMax - 0.5f) * tile;
    // From the start point the path rises two tiles, moves five tiles left, then ends at the
    // counter.
    std::vector<Vec2> points = {{s.x + jx, s.y + jy}, {s.x, s.y - 2 * tile}, {s.x - 5 * tile, s.y - 2 * tile}, t};
    // ShopFlightAmount gives amount / 10 to each of the first nine flights and the rest to the
    // tenth, so 25 becomes nine flights of 2 and one of 7. The delays run 0, 50, ... 450 ms.
    AddShopDiamondFlight(points, new ShopDiamondFlyFX(ShopFlightAmount(amount, i), paid), 50.0f * (float)i);
  }
  PlayEffectSound(kDiamondSound);
}

void AddSurveyDiamondFlyFX(const FloatRect& sourceRect, int32_t amount) {
  float unused = 1.0f;
  Vec2 t = CounterTarget("rect_diamond_to_interface", 0, unused);
  FloatRect target;
  bool known = InterfaceRect("rect_diamond_to_interface", target);
  Vec2 m = sourceRect.Center();
  auto* fx = new SurveyDiamondFlyFX(amount);
  // AddShopDiamondFlight sets the scale to grow from 0.7; the lines after it override that start
  // scale.
  AddShopDiamondFlight({m, {m.x + TileSize, m.y}, t}, fx, 0);
  // The flight starts at the source's size relative to the counter slot; for example a 60-wide
  // source and a 30-wide slot start at 2 and shrink to 1.
  fx->scaleFrom = known ? WidthRatio(sourceRect.Width(), target.Width()) : 1.0f;
  fx->scaleTo = 1.0f;
  // Applied at once so that the first drawn frame already has the start scale.
  if (fx->animation) fx->animation->SetScale(fx->scaleFrom, fx->scaleFrom);
  PlayEffectSound(kDiamondSound);
}

// ---- Interscene flights ----

Vec2 IntersceneFX::EndPoint() const {
  // An empty path ends at the origin.
  Vec2 end = points.empty() ? Vec2() : points.back();
  if (!camera) return end;
  Matrix4 m;
  camera->GetViewMatrix(cameraPosition, camera->GetZoomAt(cameraPosition), m);
  float out[4];
  m.Transform(end.x, end.y, 0, 1, out);
  // This is the homogeneous divide; a zero w returns the untransformed point.
  return out[3] != 0 ? Vec2(out[0] / out[3], out[1] / out[3]) : end;
}

void IntersceneFX::Draw() {
  // Lives for the scope of Draw, so the camera transform is popped right after the base draw.
  CameraSpace space(camera, cameraPosition);
  FX::Draw();
}

void IntersceneFX::OnFinish() {
  if (!burstOnArrival) return;
  // EndPoint gives the arrival in screen space through the camera, because the burst itself is
  // drawn without it.
  AddMapArrivalFX(EndPoint());
  PlayEffectSound("map_interscene_fx2.ogg");
}

void StartAlchemyLevelSceneFX::Draw() {
  CameraSpace space(camera, cameraPosition);
  AnimationFX::Draw();
}

void AddAlchemyCompleteFX(const std::vector<Vec2>& points, const std::string& element) {
  if (points.empty()) {
    LogDebug("AddAlchemyCompleteFX: no key points");
    return;
  }
  auto* fx = new IntersceneFX("AlchemyLevelEnd");
  // Layer 7, lasting 1500 ms.
  fx->InitPath(7, points, 1500.0f);
  fx->Init(AcquireFXAnimation("alchemy_elements"), GetElementAnimationNames(element, 0).skin, "complete_effect_activate",
           points[0], false);
  FXHostInstance.Add(fx);
  if (fx->animation) {
    // The looping active state follows the activation, and keepPlaying holds it until the effect
    // is deactivated.
    fx->animation->QueueAnimation("complete_effect_active", true, 0);
    fx->animation->keepPlaying = true;
  }
}

void AddIntersceneFX(const std::vector<Vec2>& points, const std::string& targetName, SkeletalAnimation* animation) {
  if (points.empty()) {
    LogDebug("AddIntersceneFX: no key points for %s", targetName.c_str());
    return;
  }
  auto* fx = new IntersceneFX(targetName);
  // The lifetime follows the animation's own duration, and is 0 without an animation.
  fx->InitPath(8, points, animation ? animation->GetDurationMs() : 0.0f);
  fx->Init(animation, "", "", points[0], false);
  FXHostInstance.Add(fx);
  if (animation) animation->keepPlaying = true;
}

void EndIntersceneFXWith(IntersceneFX& fx, const std::string& animationName) {
  if (!fx.animation) return;
  fx.animation->SetAnimation(animationName, false);
  fx.animation->finishCallback = AlwaysFinish;
  fx.animation->finishContext = nullptr;
  fx.animation->keepPlaying = false;
}

void EndAllIntersceneFX() {
  std::vector<IntersceneFX*> flights;
  CollectIntersceneFX(flights);
  for (IntersceneFX* fx : flights) {
    LogDebug("IntersceneFX: flight %s ends with its scene\n", fx->targetName.c_str());
    // Zeroing timeLeft and stopping the animation lets the host drop each flight, whatever was
    // left of its path.
    fx->timeLeft = 0;
    if (fx->animation) {
      fx->animation->keepPlaying = false;
      fx->animation->Stop();
    }
  }
}

void DeactivateAlchemyCompleteFX() {
  std::vector<IntersceneFX*> flights;
  CollectIntersceneFX(flights);
  for (IntersceneFX* fx : flights) {
    // Only the first alchemy flight in list order gets its deactivation, because of the return
    // below.
    if (fx->targetName != "AlchemyLevelEnd") continue;
    if (fx->animation) fx->animation->SetAnimation("complete_effect_deactivate", false);
    return;
  }
}

void AddMapArrivalFX(Vec2 position) {
  FXHostInstance.AddAnimationFX(7, position, "alchemy_elements", kAlchemyGlowSkin, "mapfx", 0, false, 0);
}

void AddStartAlchemyLevelSceneFX(Vec2 position, const MapCamera* camera, float lifetime) {
  auto* fx = new StartAlchemyLevelSceneFX(camera);
  fx->layer = 7;
  // The countdown and the total both start at the caller's lifetime.
  fx->timeLeft = fx->lifetime = lifetime;
  fx->Init(AcquireFXAnimation("wow_enter"), "", "wow_boom", position, false);
  FXHostInstance.Add(fx);
}
