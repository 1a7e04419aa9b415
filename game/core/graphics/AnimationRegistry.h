#pragma once
// Named playing animations: scenes start a pooled skeleton under "<skeleton>_<animation>" and
// find it again by that key. The registry does not own the instances (the pool does).
#include <map>
#include <string>

class SkeletalAnimation;

// Acquires `skeletonName` from the pool and plays the animation on it; registered unless the
// skeleton lacks the animation. `ms` > 0 fits the animation to that time; `outLength` (when
// given) receives the animation's length in ms. Null for an unknown skeleton.
SkeletalAnimation* PlayAnimation(const std::string& skeletonName, const std::string& skinName,
                                 const std::string& animationName, bool loop, float ms = 0,
                                 float* outLength = nullptr);
SkeletalAnimation* FindPlayingAnimation(const std::string& skeletonName, const std::string& animationName);
void UnregisterAnimation(const std::string& skeletonName, const std::string& animationName);
void RekeyAnimation(const std::string& skeletonName, const std::string& oldAnimationName,
                    const std::string& newAnimationName);
// Removes every entry whose key contains `name`.
void UnregisterAnimationsOf(const std::string& name);
// Forgets every entry that points at `instance` (its owner gave it back).
void UnregisterInstance(const SkeletalAnimation* instance);
// Gives a pooled instance back: stopped, its listeners gone, unregistered, reusable. The pool
// keeps (and later frees) it.
void FreeAnimation(SkeletalAnimation* instance);
void ClearPlayingAnimations();
const std::map<std::string, SkeletalAnimation*>& PlayingAnimations();

SkeletalAnimation* FindTutorialAnimation();
// The tutorial character ("character_air"): activate, next step or deactivate, with or without
// its text panel.
void ShowTutorialCharacter(bool activate, bool deactivate, bool hasText, const std::string& stepAnimation = {});
// Whether the tutorial's character stands in its step's loop: none shown, or past the animation
// it comes in or changes step with ("activate_tutorial", "next_tutorial") and not going out.
bool TutorialCharacterAtRest();
