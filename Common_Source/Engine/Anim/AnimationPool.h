#pragma once
// The game's two pools: every skeleton instance and every skeleton atlas, loaded from ".ani"
// animation lists and kept sorted by name. Owners acquire an instance by skeleton name and give
// it back by stopping it; the frame advances every playing instance once.
#include <string>
#include <vector>

#include "Engine/Anim/SkeletalAnimation.h"

class SkeletonAtlas;

extern std::vector<SkeletalAnimation*> AnimationPool;  // owned, sorted by name
extern std::vector<SkeletonAtlas*> AtlasPool;          // owned, sorted by name
// Board cell size / 256, set by the game loader; the skeletons' own scale comes from the lists.
extern float SkeletonAtlasScale;

// Reads an animation list ("Animations" and "Atlases", walked together) and loads each pair.
// Names with "scene_" load as "_v"/"_h" variants at the portrait/landscape scale; names with
// "comics_", "_decals", "characters" or "_clouds" take the portrait scale, others the default.
void LoadAnimationList(const std::string& fileName, float portraitScale, float defaultScale, float landscapeScale);
void LoadAtlas(const std::string& atlasName);
// The instance of that exact name, loading it when absent; null when its file cannot be read.
SkeletalAnimation* LoadAnimation(const std::string& name, const std::string& atlasName, float scale);
// Loads the skeleton `name` as the instance name + suffix.
void LoadAnimationVariant(const std::string& name, const std::string& atlasName, const std::string& suffix,
                          float scale);
SkeletalAnimation* CloneAnimation(SkeletalAnimation* instance);
// An idle reusable instance of `name` (orientation suffix added to "scene_" names), else a clone
// of the first; always Reset. Null for an unknown name.
SkeletalAnimation* AcquireAnimation(const std::string& name);
SkeletonAtlas* FindSkeletonAtlas(const std::string& name);
// The pages of the atlas `name` decoded on the background worker ahead of the first draw.
void PrefetchAtlasPages(const std::string& name);
float GetAnimationLengthMs(const std::string& skeletonName, const std::string& animationName);
void UpdateAnimations(float frameStep);
void StopAnimations();
void FreeAnimations();
void FreeAtlases();

// Name rules of the lists.
bool IsSceneSkeletonName(const std::string& name);
bool HasOrientationSuffix(const std::string& name);
bool TakesPortraitScale(const std::string& name);
