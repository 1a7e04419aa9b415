/*
 * Runs the effect host. Add either starts an effect at once or queues it with a delay. Update
 * advances running effects, runs OnFinish and deletes the finished ones, then moves each delayed
 * effect whose delay ran out into the running list and starts it. The host owns every effect,
 * running or waiting, and frees them in DeleteAll, SettleAll or its destructor. The factory
 * helpers take a pooled animation that stops itself on completion, build the matching effect and
 * hand it to Add.
 */
#include "Engine/Effects/FXHost.h"

#include "Engine/Anim/AnimationPool.h"
#include "Platform/Log.h"

// Ignores its context and always answers true.
bool AlwaysFinish(void*) { return true; }

// A host still holding effects when it is destroyed (a static one at exit) may outlive the
// skeleton pool: its effects let go of their animations instead of stopping them.
FXHost::~FXHost() {
  for (FXBase* fx : effects)
    if (auto* a = dynamic_cast<AnimationFX*>(fx)) a->animation = nullptr;
  for (DelayedFX& d : delayed)
    if (auto* a = dynamic_cast<AnimationFX*>(d.fx)) a->animation = nullptr;
  DeleteAll();
}

void FXHost::SettleAll() {
  // By index: an effect added while settling is settled too.
  for (size_t i = 0; i < effects.size(); ++i) effects[i]->Settle();
  // Waiting effects were never started, yet they settle as well.
  for (size_t i = 0; i < delayed.size(); ++i) delayed[i].fx->Settle();
  DeleteAll();
}

void FXHost::Update(float frameStep) {
  // Walking backwards means erasing index i leaves the indices still to visit unchanged. An effect
  // appended during OnFinish lands above i and is not visited this frame.
  for (size_t i = effects.size(); i-- > 0;) {
    if (i >= effects.size()) continue;  // an OnFinish ended other effects
    FXBase* fx = effects[i];
    // A finished effect gets no final Update. One that finishes during this Update is removed on
    // the next frame.
    if (!fx->IsFinished()) {
      fx->Update(frameStep);
      continue;
    }
    // Out of the list before its landing runs: the landing may walk or clear the list itself.
    effects.erase(effects.begin() + (std::ptrdiff_t)i);
    // OnFinish runs while the effect is still whole. The delete afterwards returns any animation
    // to the pool through the AnimationFX destructor.
    fx->OnFinish();
    delete fx;
  }
  for (size_t i = delayed.size(); i-- > 0;) {
    // Example: delay 30 with 16 ms frames becomes 14, then -2, so the effect starts on the second
    // frame.
    delayed[i].delay -= frameStep;
    if (delayed[i].delay > 0) continue;
    FXBase* fx = delayed[i].fx;
    delayed.erase(delayed.begin() + (std::ptrdiff_t)i);
    effects.push_back(fx);
    fx->Start();
  }
}

void FXHost::DeleteAll() {
  // Deleting may stop animations but never adds effects; still, take the lists first.
  std::vector<FXBase*> running;
  // Swapping empties the members before any delete runs.
  running.swap(effects);
  std::vector<DelayedFX> waiting;
  waiting.swap(delayed);
  for (FXBase* fx : running) delete fx;
  for (DelayedFX& d : waiting) delete d.fx;
}

FXBase* FXHost::Add(FXBase* fx, float delay) {
  // A null effect is refused and null returned. A delay of 0 or less starts the effect within this
  // call.
  if (!fx) return nullptr;
  if (delay > 0) {
    delayed.push_back({fx, delay});
  } else {
    effects.push_back(fx);
    fx->Start();
  }
  return fx;
}

SkeletalAnimation* AcquireFXAnimation(const std::string& skeletonName) {
  // An empty name never reaches the pool.
  if (skeletonName.empty()) return nullptr;
  SkeletalAnimation* instance = AcquireAnimation(skeletonName);
  if (instance) {
    // Each acquired instance gets AlwaysFinish with no context, overwriting whatever callback it
    // had before.
    instance->finishCallback = AlwaysFinish;
    instance->finishContext = nullptr;
  }
  return instance;
}

AnimationFX* FXHost::AddAnimationFX(int32_t layer, Vec2 position, const std::string& skeletonName,
                                    const std::string& skinName, const std::string& animationName, float delay,
                                    bool loop, float lifetime) {
  SkeletalAnimation* instance = AcquireFXAnimation(skeletonName);
  if (!instance) return nullptr;
  // A positive lifetime chosen here also becomes a one-shot animation's duration in Start, so the
  // timer and the animation end together.
  if (lifetime == 0) lifetime = loop ? 86400000.0f : GetAnimationLengthMs(skeletonName, animationName);
  auto* fx = new AnimationFX;
  // The layer is set before Init, which copies it into the animation's first user value.
  fx->layer = layer;
  fx->timeLeft = fx->lifetime = lifetime;
  fx->Init(instance, skinName, animationName, position, loop);
  Add(fx, delay);
  return fx;
}

BezierSplineFX* FXHost::AddSplineFX(const std::vector<Vec2>& points, const std::string& skeletonName,
                                    const std::string& skinName, const std::string& animationName, float delay,
                                    float duration) {
  if (points.empty()) {
    LogDebug("AddSplineFX: no key points for %s", skeletonName.c_str());
    return nullptr;
  }
  SkeletalAnimation* instance = AcquireFXAnimation(skeletonName);
  if (!instance) return nullptr;
  if (duration == 0) duration = GetAnimationLengthMs(skeletonName, animationName);
  auto* fx = new BezierSplineFX;
  // InitPath sets layer 7 before Init for the same reason. The animation starts at the first key
  // point and never loops.
  fx->InitPath(7, points, duration);
  fx->Init(instance, skinName, animationName, points[0], false);
  Add(fx, delay);
  return fx;
}

FX* FXHost::AddFlyFX(const std::vector<Vec2>& points, Vec2 size, Texture* texture, const FloatRect& textureRect,
                     const std::string& skeletonName, const std::string& skinName, const std::string& animationName,
                     float angleFrom, float angleTo, float valueFrom, float valueTo, float duration) {
  if (points.empty()) {
    LogDebug("AddFlyFX: no key points");
    return nullptr;
  }
  // Unlike AddSplineFX, an empty or unknown skeleton name still yields an effect: only the quad
  // draws, and it ends by time alone. It is never delayed.
  auto* fx = new FX;
  // Duration 0 is kept here. Progress is then 1 throughout, and without an animation the effect is
  // finished at the host's next Update.
  fx->InitPath(7, points, duration);
  fx->size = size;
  fx->texture = texture;
  fx->textureRect = textureRect;
  fx->angleFrom = angleFrom, fx->angleTo = angleTo;
  fx->valueFrom = valueFrom, fx->valueTo = valueTo;
  if (SkeletalAnimation* instance = AcquireFXAnimation(skeletonName))
    fx->Init(instance, skinName, animationName, points[0], false);
  Add(fx, 0);
  return fx;
}

void FXHost::StopAnimationFXAt(const std::string& skeletonName, Vec2 position) {
  for (FXBase* base : effects) {
    auto* fx = dynamic_cast<AnimationFX*>(base);
    // Only effects holding an animation with that skeleton name and at exactly this position
    // (float equality) match.
    if (!fx || !fx->animation || fx->animation->name != skeletonName) continue;
    if (!(fx->animation->position == position)) continue;
    // Stopping ends a one-shot through IsFinished; zeroing timeLeft ends a looping or time-based
    // one. The host removes either on its next Update.
    fx->animation->Stop();
    fx->timeLeft = 0;
  }
}
