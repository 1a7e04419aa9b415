#pragma once
// The staged loader that brings the level map back: its layer's texture, the map's textures and
// water, then its animation lists, then the water's first draw (off the map's first frame), one
// stage per frame.
#include <functional>
#include <cstdint>
#include <string>

#include "Platform/Types.h"
#include "game/core/loop/BaseLoader.h"

class MapLoader : public BaseLoader {
 public:
  static constexpr int kStageCount = 6;
  std::string name = "MapLoader";
  // Tests: told the name of each call, in order.
  std::function<void(const char*)> trace;

  // Time one step of the texture stage may upload for, by the game's clock, checked between bands
  // of rows (the pictures decode on the background worker meanwhile): with the loading screen's
  // own drawing, a step stays under half a frame; the stage takes as many steps as it needs.
  static constexpr int64_t kStepMilliseconds = 2;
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

