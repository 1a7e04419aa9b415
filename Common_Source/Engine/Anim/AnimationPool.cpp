/*
 * Keeps two name-sorted pools of heap objects, skeleton instances and atlases, searched by binary
 * search; pooled objects are deleted only by FreeAnimations and FreeAtlases. Loading walks an
 * animation list, loads each atlas once and then each skeleton under a name chosen by the list's
 * name rules, so one name may hold several instances, the loaded one first and its clones after
 * it. AcquireAnimation hands out an idle reusable instance of a name or clones the first one,
 * UpdateAnimations advances the playing ones each frame, and StopAnimations stops all but those
 * marked keepPlaying. An atlas must be in the pool before a skeleton that uses it is built, since
 * the constructor looks the atlas up there.
 */
#include "Engine/Anim/AnimationPool.h"

#include <algorithm>

#include "Engine/Math/MathUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Platform/Log.h"

// Ties keep insertion order: the loaded instance first, then its clones as they were made.
std::vector<SkeletalAnimation*> AnimationPool;
std::vector<SkeletonAtlas*> AtlasPool;
float SkeletonAtlasScale = 1.0f;

namespace {
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// For example "scene_a_v" ends with "_v"; a tail longer than the string gives false instead of an
// out-of-range compare.
bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The first instance whose name is not less than `name`; callers still compare names, since this
// may be end() or the next name.
std::vector<SkeletalAnimation*>::iterator FirstAnimation(const std::string& name) {
  return std::lower_bound(AnimationPool.begin(), AnimationPool.end(), name,
                          [](const SkeletalAnimation* a, const std::string& n) { return a->name < n; });
}

void InsertSorted(SkeletalAnimation* instance) {
  // After the instances of the same name, so the loaded one stays first.
  auto at = std::upper_bound(AnimationPool.begin(), AnimationPool.end(), instance->name,
                             [](const std::string& n, const SkeletalAnimation* a) { return n < a->name; });
  // Insertion can reallocate the vector, so pool iterators taken before this call are no longer
  // valid.
  AnimationPool.insert(at, instance);
}

// Reads the skeleton file as `instanceName`; null (and a log line) when it cannot be read.
SkeletalAnimation* LoadInstance(const std::string& fileStem, const std::string& instanceName,
                                const std::string& atlasName, float scale) {
  // The constructor takes the file stem as the name; it is overwritten below so a variant reads
  // the shared file but sorts under its own name.
  auto* instance = new SkeletalAnimation(fileStem, atlasName, scale);
  if (!instance->IsLoaded()) {
    LogDebug("%s\n", instance->LoadError().c_str());
    delete instance;
    return nullptr;
  }
  // Set before InsertSorted, because the sort position comes from the final name.
  instance->name = instanceName;
  InsertSorted(instance);
  return instance;
}
}  // namespace

bool IsSceneSkeletonName(const std::string& name) { return Contains(name, "scene_"); }
bool HasOrientationSuffix(const std::string& name) { return EndsWith(name, "_v") || EndsWith(name, "_h"); }
bool TakesPortraitScale(const std::string& name) {
  return Contains(name, "comics_") || Contains(name, "_decals") || Contains(name, "characters") ||
         Contains(name, "_clouds");
}

// An unreadable list logs and loads nothing; "Animations" entries beyond the "Atlases" list are
// logged and skipped, and extra atlases are ignored.
void LoadAnimationList(const std::string& fileName, float portraitScale, float defaultScale, float landscapeScale) {
  std::string text;
  if (!GetStore().ReadText(fileName, text, true)) {
    LogDebug("Animation list missing: %s\n", fileName.c_str());
    return;
  }
  ReplaceControlChars(text);
  ScriptReader reader(text);
  std::vector<std::string> animations, atlases;
  reader.GetStringList("Animations", animations);
  reader.GetStringList("Atlases", atlases);
  for (size_t i = 0; i < animations.size(); ++i) {
    if (i >= atlases.size()) {
      LogDebug("%s: no atlas for %s\n", fileName.c_str(), animations[i].c_str());
      continue;
    }
    const std::string& atlas = atlases[i];
    const std::string& name = animations[i];
    // Loaded before the skeleton, which finds it with FindSkeletonAtlas; loading a name already
    // present is a no-op.
    LoadAtlas(atlas);
    // For example "scene_intro_v" loads as itself at the portrait scale, while "scene_intro" loads
    // "scene_intro_v" and "scene_intro_h", both from scene_intro.json.
    if (IsSceneSkeletonName(name)) {
      if (EndsWith(name, "_v"))
        LoadAnimation(name, atlas, portraitScale);
      else if (EndsWith(name, "_h"))
        LoadAnimation(name, atlas, landscapeScale);
      else {
        LoadAnimationVariant(name, atlas, "_v", portraitScale);
        LoadAnimationVariant(name, atlas, "_h", landscapeScale);
      }
    } else {
      // For example "hero_characters" takes portraitScale and "coin" takes defaultScale.
      LoadAnimation(name, atlas, TakesPortraitScale(name) ? portraitScale : defaultScale);
    }
  }
}

void LoadAtlas(const std::string& atlasName) {
  auto at = std::lower_bound(AtlasPool.begin(), AtlasPool.end(), atlasName,
                             [](const SkeletonAtlas* a, const std::string& n) { return a->name < n; });
  if (at != AtlasPool.end() && (*at)->name == atlasName) return;
  AtlasPool.insert(at, new SkeletonAtlas(atlasName));
}

SkeletalAnimation* LoadAnimation(const std::string& name, const std::string& atlasName, float scale) {
  auto at = FirstAnimation(name);
  // An existing instance is returned as it is, so a different scale or atlas given for a loaded
  // name has no effect.
  if (at != AnimationPool.end() && (*at)->name == name) return *at;
  return LoadInstance(name, name, atlasName, scale);
}

void LoadAnimationVariant(const std::string& name, const std::string& atlasName, const std::string& suffix,
                          float scale) {
  const std::string variant = name + suffix;
  auto at = FirstAnimation(variant);
  if (at != AnimationPool.end() && (*at)->name == variant) return;
  // Inserted under its final name, so the pool stays sorted.
  LoadInstance(name, variant, atlasName, scale);
}

SkeletalAnimation* CloneAnimation(SkeletalAnimation* instance) {
  auto* clone = new SkeletalAnimation(*instance);
  InsertSorted(clone);
  return clone;
}

SkeletalAnimation* AcquireAnimation(const std::string& requested) {
  if (requested.empty()) return nullptr;
  std::string name = requested;
  // For example 1920 wide by 1080 high gives "_h", a square screen also gives "_h", and 1080 by
  // 1920 gives "_v".
  if (IsSceneSkeletonName(name) && !HasOrientationSuffix(name)) name += ScreenHeight <= ScreenWidth ? "_h" : "_v";
  auto first = FirstAnimation(name);
  if (first == AnimationPool.end() || (*first)->name != name) return nullptr;
  SkeletalAnimation* chosen = nullptr;
  // Walks the run of equal names in pool order; the first idle, reusable instance wins.
  for (auto it = first; it != AnimationPool.end() && (*it)->name == name; ++it)
    if (!(*it)->playing && (*it)->reusable) {
      chosen = *it;
      break;
    }
  if (!chosen) chosen = CloneAnimation(*first);  // may move the pool: `first` is not used again
  // Clears the previous owner's callbacks, listeners, scale and flags before the instance is
  // handed out.
  chosen->Reset();
  return chosen;
}

SkeletonAtlas* FindSkeletonAtlas(const std::string& name) {
  if (name.empty()) return nullptr;
  auto at = std::lower_bound(AtlasPool.begin(), AtlasPool.end(), name,
                             [](const SkeletonAtlas* a, const std::string& n) { return a->name < n; });
  return at != AtlasPool.end() && (*at)->name == name ? *at : nullptr;
}

void PrefetchAtlasPages(const std::string& name) {
  if (SkeletonAtlas* atlas = FindSkeletonAtlas(name)) atlas->PrefetchTextures();
}

// Measured on the first instance, so the result reflects that instance's timeScale; 0 for an
// unknown skeleton or animation.
float GetAnimationLengthMs(const std::string& skeletonName, const std::string& animationName) {
  auto at = FirstAnimation(skeletonName);
  if (at == AnimationPool.end() || (*at)->name != skeletonName) return 0;
  return (*at)->GetAnimationDurationMs(animationName);
}

void UpdateAnimations(float frameStep) {
  // A copy: instances cloned during the walk wait for the next frame.
  std::vector<SkeletalAnimation*> instances = AnimationPool;
  for (SkeletalAnimation* a : instances)
    if (a->playing) a->Update(frameStep);
}

void StopAnimations() {
  // Stop itself does nothing for instances that are not playing.
  for (SkeletalAnimation* a : AnimationPool)
    if (!a->keepPlaying) a->Stop();
}

void FreeAnimations() {
  // Every instance, clones included; afterwards AcquireAnimation returns null until lists are
  // loaded again.
  for (SkeletalAnimation* a : AnimationPool) delete a;
  AnimationPool.clear();
}

void FreeAtlases() {
  for (SkeletonAtlas* a : AtlasPool) delete a;
  AtlasPool.clear();
}
