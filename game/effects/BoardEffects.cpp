/*
 * Starts the board and scene effects. Each function resolves names, often through AnimationNames,
 * and hands the effect to the shared FXHostInstance with a layer number from 0 to 7.
 * AddAnimationFX may return null, so every step that touches the returned effect checks it first,
 * and the function then does less or returns defaults. Some effects also play a sound from the
 * same call. The loading spinner is a local AnimationFX subclass that logs its screen position
 * once.
 */
#include "game/effects/BoardEffects.h"

#include <cmath>
#include <cstdio>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Font/Font.h"
#include "Engine/Sound/SoundHost.h"
#include "game/core/model/ChipColors.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/EffectSounds.h"
#include "game/effects/GameFXHost.h"
#include "game/effects/ScenePoints.h"
#include "Platform/Log.h"

namespace {
// |a| / |b|, 1 when b is 0.
float WidthRatio(float a, float b) { return b == 0 ? 1.0f : std::fabs(a) / std::fabs(b); }
}  // namespace

// ---- Effect classes ----

void FieldTextFX::Draw() {
  // The outline borrows the text colour's current alpha, so both fade together.
  float p = Progress();
  Color colour = ColorAt(p);
  Color outline(outlineColor.r, outlineColor.g, outlineColor.b, colour.a);
  SetFontWithOutline(0, colour, outline, outlineWidth);
  DrawText(ScaleAt(p), GetPoint(p));
}

// ---- Flights ----

void AddFieldTextFX(const WString& text, Vec2 position, int32_t chipKind) {
  Color colour = GetChipColor((unsigned)chipKind);
  Color outline = GetChipOutlineColor((unsigned)chipKind);
  SetFontWithOutline(0, colour, outline, 5.0f);
  // No font (or an empty one): scale 0, nothing drawn, the text still runs its time.
  Font* font = GetFont(0);
  // The scale makes one text line as tall as a tile. With a tile of 80 and a line height of 40, s
  // is 2 and the text grows from 1.0 to 1.4.
  float s = font && font->lineHeight > 0 ? TileSize / font->lineHeight : 0.0f;
  auto* fx = new FieldTextFX;
  fx->outlineColor = outline;
  fx->outlineWidth = 5.0f;
  // Over 900 ms the text fades from the chip colour to the same colour at alpha 0.
  Color clear = colour;
  clear.a = 0;
  fx->Init({position, {position.x, position.y - 0.6f * TileSize}}, text, 900.0f, colour, clear, 0.5f * s, 0.7f * s);
  fx->batched = true;
  fx->easingMode = 2;
  FXHostInstance.Add(fx, 200.0f);
}

void AddGameSceneFlyFX(const std::vector<Vec2>& points, Vec2 size, Vec2 targetSize, Texture* texture,
                       const FloatRect& textureRect, float duration) {
  // Only the width ratio sets the end scale, and a zero width gives 1. For example, a target of 40
  // on a size of 80 ends at 0.5.
  FXHostInstance.AddFlyFX(points, size, texture, textureRect, "", "", "", 0, 0, 1.0f,
                          WidthRatio(targetSize.x, size.x), duration);
}

// ---- Animations ----

void AddReactionStartFX(Vec2 position, bool final, float lifetimeMs) {
  FXHostInstance.AddAnimationFX(1, position, "alchemy_elements", kAlchemyGlowSkin,
                                final ? "reaction_start_final" : "reaction_start", 0, false, lifetimeMs);
}

void AddElementCreateFX(Vec2 position, bool final, float delay, const std::string& element) {
  // The effect keeps its instance from the pool while it waits. A pooled instance keeps the skin
  // it was last given: each effect names its own.
  const std::string skin = GetElementAnimationNames(element, 0).skin;
  FXHostInstance.AddAnimationFX(5, position, "alchemy_elements", skin, final ? "element_create_final" : "element_create",
                                delay, false, 0);
  PlayEffectSound("alch_create_element.ogg", delay);
}

void AddTileFX(Vec2 position, bool front, int32_t state, int32_t neighbour) {
  AnimNames names = GetTileAnimationNames(front, state, neighbour);
  // Batching is set only when the host returned an effect.
  if (AnimationFX* fx = FXHostInstance.AddAnimationFX(2, position, names.skeleton, names.skin, names.animation, 0,
                                                      false, 0))
    fx->batched = true;
}

void AddChipBreakFX(Vec2 position, int32_t kind) {
  AnimNames names = GetChipBreakAnimationNames(kind);
  FXHostInstance.AddAnimationFX(3, position, names.skeleton, names.skin, names.animation, 0, false, 0);
  // Chip break names carry "break_new2" as a second animation, so coloured chips start two effects
  // on layer 3. The diamond has none and starts one.
  if (!names.animation2.empty())
    FXHostInstance.AddAnimationFX(3, position, names.skeleton, names.skin, names.animation2, 0, false, 0);
}

void AddObstacleFX(Vec2 position, const std::string& obstacleType, int32_t state) {
  AnimNames names = GetObstacleAnimationNames(obstacleType, state);
  if (AnimationFX* fx = FXHostInstance.AddAnimationFX(4, position, names.skeleton, names.skin, names.animation, 0,
                                                      false, 0))
    fx->batched = true;
}

void AddBombBirthFX(Vec2 position) {
  FXHostInstance.AddAnimationFX(5, position, "bomb_birth", "default", "bomb_birth", 0, false, 0);
  PlayEffectSound("bonus_birth.ogg");
}

void AddBombBoomFX(Vec2 position) {
  // The boom waits half a frame step before it starts.
  FXHostInstance.AddAnimationFX(5, position, "bomb_boom", "default", "bomb_boom", frameStep / 2, false, 0);
  PlayEffectSound("bonus_boom.ogg");
}

// The angle is acos of the x component, converted to degrees, which covers 0 to 180; when dy is
// negative it is mirrored to 180 to 360. From (0,0) to (0,-10) this gives 90 then 270. A
// zero-length line leaves the angle at 0, cells at 0 and n at 1. n is rounded, so 2.4 cells gives
// 2 and 2.6 gives 3.
LineExplosion MeasureLineExplosion(Vec2 from, Vec2 to, float tileSize) {
  LineExplosion m;
  float dx = to.x - from.x, dy = to.y - from.y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len > 0) {
    m.angle = std::acos(std::clamp(dx / len, -1.0f, 1.0f)) * 57.29578f;
    if (dy < 0) m.angle = 360.0f - m.angle;
  }
  m.cells = tileSize > 0 ? len / tileSize : 0.0f;
  m.n = std::clamp((int32_t)(m.cells + 0.5f), 1, 6);
  return m;
}

void AddLineExplosionFX(Vec2 from, Vec2 to) {
  LineExplosion m = MeasureLineExplosion(from, to, TileSize);
  AnimNames names = GetLineExplosionAnimationNames((float)m.n);
  AnimationFX* line = FXHostInstance.AddAnimationFX(0, from, names.skeleton, names.skin, names.animation, 0, false, 0);
  AnimationFX* smoke =
      FXHostInstance.AddAnimationFX(5, from, names.skeleton, names.skin, names.animation2, 0, false, 0);
  // Both effects turn by the negated angle and stretch by cells/n, so the art made for n cells
  // covers the exact length. For example, 2.4 cells gives n 2 and a stretch of 1.2.
  for (AnimationFX* fx : {line, smoke})
    if (fx && fx->animation) TurnAndStretch(*fx->animation, -m.angle, m.cells / (float)m.n);
}

void AddScoreStarFX(int32_t star) {
  FXHostInstance.AddAnimationFX(7, GetScenePoints().ScoreStarPoint(star), "star_birth", "", "birth2", 0, false, 0);
}

// Only the variant matters: any non-zero variant picks the "element" animation.
void AddBoosterFX(int32_t kind, int32_t variant, Vec2 position) {
  (void)kind;
  AnimNames names = GetBoosterFXAnimationNames(variant != 0);
  FXHostInstance.AddAnimationFX(5, position, names.skeleton, names.skin, names.animation, 0, false, 0);
}

void AddLocateBoosterFX(int32_t kind, Vec2 position) {
  (void)kind;
  AnimNames names = GetBoosterLocateAnimationNames(true);
  FXHostInstance.AddAnimationFX(5, position, names.skeleton, names.skin, names.animation, 0, true, 0);
}

float AddLevelEndCharacterFX(Vec2 position, bool won, float speed, float time) {
  AnimNames names = GetAlchemyLevelEndCharacterAnimationNames(won);
  AnimationFX* fx = FXHostInstance.AddAnimationFX(7, position, names.skeleton, names.skin, names.animation, 0, false, 0);
  // With no effect, the caller's time is returned unchanged.
  if (!fx) return time;
  // The length is looked up by the animation's name before the speed is applied.
  float length = fx->animation->GetAnimationDurationMs(names.animation);
  fx->animation->timeScale = speed;
  return time + length;
}

void AddStartAlchemyLevelFX(Vec2 position, float& firstLength, float& secondLength, FloatRect& startReactionRect) {
  // Both lengths are zeroed first, so a missing effect reports 0 for each.
  firstLength = secondLength = 0;
  AnimationFX* fx =
      FXHostInstance.AddAnimationFX(7, position, "character_water", "", "start_level_alchemy1", 0, false, 0);
  if (!fx) return;
  // The second animation is queued behind the first, and each length is read separately.
  fx->animation->QueueAnimation("start_level_alchemy2", false, 0);
  firstLength = fx->animation->GetAnimationDurationMs("start_level_alchemy1");
  secondLength = fx->animation->GetAnimationDurationMs("start_level_alchemy2");
  const FloatRect slot = fx->animation->GetSlotRect("rect_start_reaction", fx->animation->position);
  // The rectangle is replaced only by a slot with positive width and height.
  if (slot.Width() > 0 && slot.Height() > 0) startReactionRect = slot;
}

void AddAlchemyFailFX(Vec2 position) {
  FXHostInstance.AddAnimationFX(7, position, "character_fire", "", "fail_level_alchemy", 0, false, 0);
}

namespace {
// The spinner: the first frame that draws it names it once it is on the screen, for a script to
// take its picture there ("LoadingFX: spinner on screen at 640,768").
class LoadingFX : public AnimationFX {
 public:
  void Draw() override {
    AnimationFX::Draw();
    // The announcement waits for the base draw and a playing animation, and the flag limits it to
    // once.
    if (announced || !animation || !animation->playing) return;
    announced = true;
    char line[96];
    snprintf(line, sizeof line, "LoadingFX: spinner on screen at %.0f,%.0f", animation->position.x,
             animation->position.y);
    LogWhenPresented(line);
  }

 private:
  bool announced = false;
};
}  // namespace

void AddLoadingFX(Vec2 position) {
  // If the pool has no "loading" instance, no spinner is added.
  SkeletalAnimation* instance = AcquireFXAnimation("loading");
  if (!instance) return;
  auto* fx = new LoadingFX;
  fx->layer = 7;
  // 86,400,000 ms is 24 hours.
  fx->timeLeft = fx->lifetime = 86400000.0f;  // a day: it goes when its scene goes
  fx->Init(instance, "", "idle", position, true);
  FXHostInstance.Add(fx);
}

// The spinner is found by name and position, so the caller must pass the same position that
// AddLoadingFX received.
void RemoveLoadingFX(Vec2 position) { FXHostInstance.StopAnimationFXAt("loading", position); }
