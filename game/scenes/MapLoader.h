#pragma once
// The staged loader that brings the level map back: the map's textures and water, then its
// animation lists, one stage per frame.
#include <functional>
#include <cstdint>
#include <string>

#include "Platform/Types.h"
#include "game/core/loop/BaseLoader.h"

class MapLoader : public BaseLoader {
 public:
  static constexpr int kStageCount = 5;
  std::string name = "MapLoader";
  // Tests: told the name of each call, in order.
  std::function<void(const char*)> trace;

  // Pixels decoded per step of the texture stage (about a 512 x 512 picture, or a band of rows
  // of a larger one), which takes as many steps as it needs: the upload comes on top.
  static constexpr int64_t kPixelsPerStep = 1 << 18;
  MapLoader() { stageCount = kStageCount; }
  void LoadStep() override;
  void Reset() override {
    BaseLoader::Reset();
    nextTexture = 0;
  }

 private:
  size_t nextTexture = 0;
  void Note(const char* call) const {
    if (trace) trace(call);
  }
};

// Grows `rect` to the smallest rectangle holding itself and `other`.
void UniteRects(FloatRect& rect, const FloatRect& other);
