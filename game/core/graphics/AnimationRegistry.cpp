/*
 * Maps "<skeleton>_<animation>" keys to pooled animation instances so scenes can start an
 * animation and find it again, with the tutorial character kept under one fixed key. PlayAnimation
 * registers an instance only once it actually plays, and entries are dropped by key, by key
 * substring or by instance. FreeAnimation unregisters an instance as it hands it back, so no key
 * keeps pointing at a reusable instance.
 */
#include "game/core/graphics/AnimationRegistry.h"

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"

namespace {
// A function-local static, built on first use, so the map exists for any caller during start-up.
std::map<std::string, SkeletalAnimation*>& Registry() {
  static std::map<std::string, SkeletalAnimation*> registry;
  return registry;
}

// Skeleton "door" with animation "open" gives "door_open".
std::string Key(const std::string& skeleton, const std::string& animation) { return skeleton + "_" + animation; }

const char* const kTutorialKey = "tutorial_tutorial";
const char* const kTutorialCharacter = "character_air";

// Set as the finish callback of a deactivating tutorial character, so its entry goes when the out
// animation ends and the next show acquires a fresh instance.
bool ReleaseTutorialAnimation(void*) {
  Registry().erase(kTutorialKey);
  return true;
}
}  // namespace

const std::map<std::string, SkeletalAnimation*>& PlayingAnimations() { return Registry(); }

SkeletalAnimation* PlayAnimation(const std::string& skeletonName, const std::string& skinName,
                                 const std::string& animationName, bool loop, float ms, float* outLength) {
  SkeletalAnimation* instance = AcquireAnimation(skeletonName);
  if (!instance) return nullptr;
  instance->Play(skinName, animationName, loop);
  // An instance that did not start, as when the skeleton lacks the animation, is returned
  // unregistered and its length is not written.
  if (!instance->playing) return instance;
  Registry()[Key(skeletonName, animationName)] = instance;
  if (ms > 0) instance->SetDurationMs(ms);
  if (outLength) *outLength = instance->GetDurationMs();
  return instance;
}

SkeletalAnimation* FindPlayingAnimation(const std::string& skeletonName, const std::string& animationName) {
  auto it = Registry().find(Key(skeletonName, animationName));
  return it == Registry().end() ? nullptr : it->second;
}

void UnregisterAnimation(const std::string& skeletonName, const std::string& animationName) {
  Registry().erase(Key(skeletonName, animationName));
}

void RekeyAnimation(const std::string& skeletonName, const std::string& oldAnimationName,
                    const std::string& newAnimationName) {
  auto it = Registry().find(Key(skeletonName, oldAnimationName));
  if (it == Registry().end()) return;
  SkeletalAnimation* instance = it->second;
  Registry().erase(it);
  Registry()[Key(skeletonName, newAnimationName)] = instance;
}

// Matches anywhere in the key, so "door" also removes "trapdoor_open".
void UnregisterAnimationsOf(const std::string& name) {
  for (auto it = Registry().begin(); it != Registry().end();)
    it = it->first.find(name) != std::string::npos ? Registry().erase(it) : std::next(it);
}

void UnregisterInstance(const SkeletalAnimation* instance) {
  for (auto it = Registry().begin(); it != Registry().end();)
    it = it->second == instance ? Registry().erase(it) : std::next(it);
}

void FreeAnimation(SkeletalAnimation* instance) {
  if (!instance) return;
  instance->completionListeners.clear();
  instance->finishCallback = nullptr;
  instance->Stop();
  instance->reusable = true;
  UnregisterInstance(instance);
}

void ClearPlayingAnimations() { Registry().clear(); }

SkeletalAnimation* FindTutorialAnimation() {
  auto it = Registry().find(kTutorialKey);
  return it == Registry().end() ? nullptr : it->second;
}

// Tests only the start of the current name, so "activate_tutorial_notext", "next_tutorial" and
// "deactivate" all count as moving, while no character at all counts as at rest.
bool TutorialCharacterAtRest() {
  const SkeletalAnimation* character = FindTutorialAnimation();
  if (!character) return true;
  const std::string animation = character->GetAnimationName();
  for (const char* passing : {"activate_", "next_", "deactivate"})
    if (animation.rfind(passing, 0) == 0) return false;
  return true;
}

void ShowTutorialCharacter(bool activate, bool deactivate, bool hasText, const std::string& stepAnimation) {
  // activate wins when both flags are set; without text the name gets "_notext", for example
  // "next_tutorial_notext".
  std::string animation = activate ? "activate_tutorial" : deactivate ? "deactivate" : "next_tutorial";
  if (!hasText) animation += "_notext";
  SkeletalAnimation* character = FindTutorialAnimation();
  // A new instance is registered under the tutorial key only if it started; an existing one
  // switches animation, and the call stops if it lacks that animation.
  if (!character) {
    character = AcquireAnimation(kTutorialCharacter);
    if (!character) return;
    character->Play("", animation, false);
    if (!character->playing) return;
    Registry()[kTutorialKey] = character;
  } else if (!character->SetAnimation(animation, false)) {
    return;
  }
  if (deactivate) {
    character->finishCallback = &ReleaseTutorialAnimation;
    character->finishContext = nullptr;
  } else {
    std::string idle = !stepAnimation.empty() && character->HasAnimation(stepAnimation) ? stepAnimation
                                                                                         : "active_tutorial";
    character->QueueAnimation(idle, true, 0);
  }
  // The step's own voice, named after the step.
  if (stepAnimation.empty()) return;
  const std::string sound = "tutorial_" + stepAnimation + ".ogg";
  if (!GetStore().Find(sound)) return;
  g_soundHost.PlayWhenReady(sound);
}
