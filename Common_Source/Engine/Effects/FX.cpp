/*
 * Implements the effect classes. FXBase counts its time left down to zero. AnimationFX borrows a
 * pooled skeleton animation and ends when it stops playing, unless it loops or has none.
 * BezierSplineFX moves that animation along its spline, TextFX draws a text on the spline, and FX
 * adds a textured quad. Every interpolation here (spline point, scale, colour, angle, quad size)
 * is driven by FXBase::Progress. Init poses the animation, but only Start, called by the host,
 * plays it, so a delayed effect stays posed and still until then.
 */
#include "Engine/Effects/FX.h"

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "skeletal/Bone.h"
#include "skeletal/Skeleton.h"

void FXBase::Update(float frameStep) {
  timeLeft -= frameStep;
  // Clamped at 0 so that, with timeLeft starting at lifetime, Progress stays within 0..1.
  if (timeLeft < 0) timeLeft = 0;
}

// ---- AnimationFX ----

// The effect keeps its instance out of the pool's reach while it holds it, even before its
// delayed start and after the animation stopped.
AnimationFX::~AnimationFX() {
  // The animation is stopped and marked reusable so the pool can hand it out again.
  if (!animation) return;
  animation->Stop();
  animation->reusable = true;
}

bool AnimationFX::IsFinished() const {
  // A looping animation never stops by itself, and an effect without one has nothing to wait for,
  // so both end by time. A one-shot ends when its animation stops playing, whatever timeLeft says.
  if (!animation || loop) return timeLeft <= 0;
  return !animation->playing;
}

void AnimationFX::Init(SkeletalAnimation* anim, const std::string& skin, const std::string& name, Vec2 position,
                       bool looping) {
  animation = anim;
  // The address checks skip self-assignment when the effect's own members are passed back in.
  if (&skin != &skinName) skinName = skin;
  if (&name != &animationName) animationName = name;
  loop = looping;
  if (!animation) return;
  animation->reusable = false;
  // The first user value carries the layer; the second is reset to 0, the rotation TurnAndStretch
  // may later store there.
  animation->userValues[0] = (float)layer;
  animation->userValues[1] = 0;
  animation->position = position;
  // Resetting the skeleton time and refreshing the world transform pose it at the new place before
  // any start.
  if (animation->skeleton) {
    animation->skeleton->time = 0;
    skSkeleton_updateWorldTransform(animation->skeleton);
  }
}

void AnimationFX::Start() {
  if (!animation || animation->playing) return;
  animation->Play(skinName, animationName, loop);
  // Only a one-shot with a positive lifetime gets that lifetime as its duration; a looping
  // animation keeps its own length.
  if (!loop && lifetime > 0) animation->SetDurationMs(lifetime);
}

void AnimationFX::Draw() {
  if (!animation || !animation->playing) return;
  if (scaleFrom != scaleTo) {
    // Example: scaleFrom 1, scaleTo 2, mapped progress 0.25 gives s = 1.25.
    float s = scaleFrom + (scaleTo - scaleFrom) * MapProgress(Progress());
    animation->SetScale(s, s);
  }
  animation->Draw(batched, Color(1, 1, 1, 1));
}

// ---- BezierSplineFX ----

void BezierSplineFX::Update(float frameStep) {
  FXBase::Update(frameStep);
  // Time is counted first, so the animation sits at the point for this frame's progress.
  if (animation) animation->position = GetPoint(Progress());
}

void BezierSplineFX::InitPath(int32_t fxLayer, const std::vector<Vec2>& keys, float duration) {
  layer = fxLayer;
  timeLeft = lifetime = duration;
  SetPoints(keys);
}

// ---- TextFX ----

void TextFX::Init(const std::vector<Vec2>& keys, const WString& s, float duration, const Color& from,
                  const Color& to, float scaleFrom_, float scaleTo_) {
  // Layer 6 and font 0 are fixed here, replacing the default fontIndex 3.
  layer = 6;
  timeLeft = lifetime = duration;
  SetPoints(keys);
  text = s;
  fontIndex = 0;
  colorFrom = from;
  colorTo = to;
  textScaleFrom = scaleFrom_;
  textScaleTo = scaleTo_;
}

float TextFX::ScaleAt(float p) const {
  return textScaleFrom != textScaleTo ? textScaleFrom + (textScaleTo - textScaleFrom) * p : textScaleFrom;
}

Color TextFX::ColorAt(float p) const {
  const Color& a = colorFrom;
  const Color& b = colorTo;
  bool differ = a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
  if (!differ || p <= 0.7f) return a;
  // Example: p = 0.85 gives q = 0.5, an even mix of colorFrom and colorTo; p = 1 gives colorTo.
  float q = (p - 0.7f) / 0.3f;
  return Color(a.r * (1 - q) + b.r * q, a.g * (1 - q) + b.g * q, a.b * (1 - q) + b.b * q, a.a * (1 - q) + b.a * q);
}

void TextFX::DrawText(float scale, Vec2 position) {
  // The negated test also rejects a NaN scale, not just zero or negative ones.
  if (!(scale > 0)) return;
  if (Font* font = GetCurrentFont()) font->DrawText(text, position, scale, scale, true, true, batched);
}

void TextFX::Draw() {
  float p = Progress();
  Vec2 position = GetPoint(p);
  float scale = ScaleAt(p);
  // This changes the program-wide current font, which stays selected after the draw.
  CurrentFont = fontIndex;
  Font* font = GetCurrentFont();
  if (!font) return;
  font->colour = ColorAt(p);
  font->outlineOn = false;
  DrawText(scale, position);
}

// ---- FX ----

float FX::GetValue() const {
  if (valueFrom == valueTo) return valueFrom;
  return valueFrom + (valueTo - valueFrom) * Progress();
}

void FX::Draw() {
  AnimationFX::Draw();
  if (!texture) return;
  float p = Progress();
  Vec2 centre = GetPoint(p);
  float angle = angleFrom != angleTo ? angleFrom + (angleTo - angleFrom) * p : angleFrom;
  float k = GetValue();
  // Example: size 64 x 32 with value 0.5 gives half extents 16 and 8, a 32 x 16 quad.
  float hw = size.x * k / 2, hh = size.y * k / 2;
  Vec2 corners[4] = {{centre.x - hw, centre.y - hh},
                     {centre.x + hw, centre.y - hh},
                     {centre.x - hw, centre.y + hh},
                     {centre.x + hw, centre.y + hh}};
  SetTexture(texture);
  DrawQuadRotated(centre, corners, angle, textureRect, GetColor(), 2.0f);
}

void TurnAndStretch(SkeletalAnimation& animation, float rotation, float stretch) {
  animation.userValues[1] = rotation;
  if (animation.skeleton) {
    // When the skeleton has no "root" bone, only the world transform is refreshed and the scale
    // still applies.
    if (skBone* root = skSkeleton_findBone(animation.skeleton, "root")) root->rotation = rotation;
    skSkeleton_updateWorldTransform(animation.skeleton);
  }
  animation.SetScale(stretch, 1.0f);
}
