#pragma once
// Quads collected for one texture page and drawn later with a single DrawRenderCache.
#include <vector>

#include "Engine/Render/DrawHelpers.h"

struct RenderCache {
  std::vector<RenderCacheStruct> quads;
  bool flag = false;  // reset by every clear; the text code uses no other value

  void Append(const RenderCache& other) { quads.insert(quads.end(), other.quads.begin(), other.quads.end()); }
  void Clear() {
    quads.clear();
    flag = false;
  }
};
