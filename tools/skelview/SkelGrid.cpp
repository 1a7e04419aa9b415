/*
 * Prepares the game's data for viewing tools and fills a screen with skeleton instances.
 * OpenDataFolder must run first so the store and textures exist. StartListSkeletons then loads one
 * animation list and acquires looping instances. LayOutGrid draws each instance's setup pose to
 * measure it, then scales and centres it in its grid cell.
 */
#include "SkelGrid.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "skeletal/Animation.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonData.h"

// Changes nothing when the folder does not exist; otherwise the data folder is set before the
// store and textures are built from it.
bool OpenDataFolder(const std::string& folder) {
  if (!std::filesystem::is_directory(folder)) return false;
  DataFolder() = folder;
  GetStore().Init();
  InitTextureHost();
  CreateAllTextures();
  return true;
}

std::vector<SkeletalAnimation*> StartListSkeletons(const std::string& list, int count) {
  LoadAnimationList(list, 1, 1, 1);
  std::string text;
  std::vector<std::string> names;
  // Names come from the list's Animations entry. Duplicates are then dropped, keeping the order of
  // first appearance.
  if (GetStore().ReadText(list, text, true)) {
    ReplaceControlChars(text);
    ScriptReader(text).GetStringList("Animations", names);
  }
  std::vector<std::string> unique;
  for (const std::string& n : names)
    if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
  std::vector<SkeletalAnimation*> out;
  if (unique.empty()) return out;
  // With count 5 and names a and b, instances come from a, b, a, b, a. Acquisitions with no
  // skeleton or no animations are skipped, so the result can be shorter.
  const int total = count > 0 ? count : (int)unique.size();
  for (int i = 0; i < total; ++i) {
    SkeletalAnimation* a = AcquireAnimation(unique[(size_t)i % unique.size()]);
    if (!a || !a->skeleton || a->skeleton->data->animationsCount == 0) continue;
    a->Play("", skAnimation_getName(a->skeleton->data->animations[0]), true);
    a->reusable = false;  // so the next acquisition clones
    out.push_back(a);
  }
  return out;
}

void LayOutGrid(const std::vector<SkeletalAnimation*>& instances, float width, float height) {
  if (instances.empty()) return;
  // Columns follow the aspect ratio: 10 instances on 1024x768 give ceil(sqrt(13.33)) = 4 columns
  // and (10 + 3) / 4 = 3 rows.
  const int columns = (int)std::ceil(std::sqrt((double)instances.size() * width / height));
  const int rows = ((int)instances.size() + columns - 1) / columns;
  const float cw = width / columns, ch = height / rows;
  for (size_t i = 0; i < instances.size(); ++i) {
    SkeletalAnimation* a = instances[i];
    // The setup pose's drawn extent, from the regions it would put in the batch.
    std::vector<Vertex>& batch = SkeletonBatch();
    batch.clear();
    a->position = {0, 0};
    a->Draw(true, Color(1, 1, 1, 1));
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : batch) x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    batch.clear();
    float scale = 1;
    // Fits 80% of the cell on the tighter axis. An empty extent keeps scale 1 and centres the
    // instance's origin instead.
    if (x1 > x0 && y1 > y0) scale = 0.8f * std::min(cw / (x1 - x0), ch / (y1 - y0));
    a->SetScale(a->scaleX * scale, a->scaleY * scale);
    const int col = (int)i % columns, row = (int)i / columns;
    // The measured centre is scaled like the instance, so subtracting it puts the drawn pose's
    // centre at the cell's centre.
    const float cx = x1 > x0 ? (x0 + x1) / 2 * scale : 0, cy = y1 > y0 ? (y0 + y1) / 2 * scale : 0;
    a->position = {cw * (col + 0.5f) - cx, ch * (row + 0.5f) - cy};
  }
}
