#pragma once
// Short-lived visuals the effect host runs: a lifetime in ms, a draw layer, and optionally a
// borrowed pooled skeleton animation, a spline path, a text or a textured quad.
//
//   FXBase          timing and layer
//   AnimationFX     one pooled skeleton animation (ends with it unless it loops or has none)
//   BezierSplineFX  an AnimationFX moving along a spline
//   TextFX          a text moving along a spline, growing and fading
//   FX              a spline flight with a textured quad of its own
//
// The bases are virtual so that every effect holds one FXBase and one AnimationFX part.
#include <string>
#include <vector>

#include "Engine/Math/BezierSpline.h"
#include "Platform/Types.h"

class SkeletalAnimation;
struct Texture;

class FXBase {
 public:
  virtual ~FXBase() = default;
  virtual bool IsFinished() const { return timeLeft <= 0; }
  virtual void Kill() { timeLeft = -1.0f; }
  // Counts the frame step (ms) off the time left, not below 0.
  virtual void Update(float frameStep);
  virtual void Draw() {}
  virtual void Start() {}
  virtual void OnFinish() {}
  // Dropped before its end (a quit, a full-screen switch): does now what its end owes the game's
  // state (a credit, a save), without drawing or sound.
  virtual void Settle() {}

  // 0 at the start, 1 at the end.
  float Progress() const { return lifetime > 0 ? 1.0f - timeLeft / lifetime : 1.0f; }

  float timeLeft = 0;
  float lifetime = 1.0f;
  int32_t layer = 0;
  bool batched = false;  // drawing only fills the shared batches; the layer flushes them
};

class AnimationFX : public virtual FXBase {
 public:
  ~AnimationFX() override;
  bool IsFinished() const override;
  void Draw() override;
  void Start() override;
  // Maps progress for the scale; the identity here.
  virtual float MapProgress(float p) const { return p; }

  // Call after `layer` is set: the animation takes the layer as its first user value and is posed
  // at `position`.
  void Init(SkeletalAnimation* animation, const std::string& skinName, const std::string& animationName,
            Vec2 position, bool loop);

  SkeletalAnimation* animation = nullptr;  // pooled, borrowed; stopped when the effect goes
  std::string skinName;
  std::string animationName;
  bool loop = false;
  float scaleFrom = 1.0f, scaleTo = 1.0f;
};

class BezierSplineFX : public virtual AnimationFX, public BezierSpline {
 public:
  // Counts the time and puts the animation on the path.
  void Update(float frameStep) override;
  // The spline's range only, no easing.
  float MapProgress(float p) const override { return GetRangeProgress(p); }

  void InitPath(int32_t layer, const std::vector<Vec2>& keys, float duration);
};

class TextFX : public BezierSplineFX {
 public:
  void Draw() override;
  void Init(const std::vector<Vec2>& keys, const WString& text, float duration, const Color& colorFrom,
            const Color& colorTo, float textScaleFrom, float textScaleTo);
  // The text scale at progress p.
  float ScaleAt(float p) const;
  // The colour holds for the first 70 % and blends into colorTo over the last 30 %.
  Color ColorAt(float p) const;

  WString text;
  int32_t fontIndex = 3;
  Color colorFrom, colorTo;
  float textScaleFrom = 1.0f, textScaleTo = 1.0f;

 protected:
  // Draws the text with the current font, already set up.
  void DrawText(float scale, Vec2 position);
};

class FX : public BezierSplineFX {
 public:
  virtual float GetValue() const;
  virtual Color GetColor() const { return Color(1, 1, 1, 1); }
  // The animation first, then the quad.
  void Draw() override;

  Vec2 size;
  Texture* texture = nullptr;  // not owned
  FloatRect textureRect;
  float angleFrom = 0, angleTo = 0;  // degrees
  float valueFrom = 1.0f, valueTo = 1.0f;
};

// Turns the animation's "root" bone by `rotation` degrees (also kept as the instance's second
// user value) and stretches it along x by `stretch`.
void TurnAndStretch(SkeletalAnimation& animation, float rotation, float stretch);
