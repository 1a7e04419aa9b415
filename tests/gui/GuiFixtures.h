#pragma once
// Shared pieces of the GUI tests: a recording sound host and a scripted pointer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/LayoutControl.h"

// The global sound host over a recording back end, with every asked file present.
class RecordingSound {
 public:
  RecordingSound() {
    g_soundHost.SetFiles({[this](const std::string& name, int& count) -> const uint8_t* {
                            loaded.push_back(name);
                            count = (int)sizeof bytes;
                            return bytes;
                          },
                          [](const std::string&) {}});
    g_soundHost.SetBackendFactory([this] {
      auto b = std::make_unique<RecordingSoundBackend>();
      backend = b.get();
      return b;
    });
    g_soundHost.soundEnabled = true;
    g_soundHost.CreateBackend();
  }
  ~RecordingSound() {
    g_soundHost.Shutdown();
    g_soundHost.SetBackendFactory(nullptr);
    g_soundHost.SetFiles({});
  }
  // Names of the samples started, in order.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (uint32_t handle : backend->Handles("PlaySample"))
      for (const auto& [name, sample] : g_soundHost.samples)
        if (sample == handle) out.push_back(name);
    return out;
  }
  size_t PlayCount() const { return backend->Handles("PlaySample").size(); }

  RecordingSoundBackend* backend = nullptr;
  std::vector<std::string> loaded;

 private:
  uint8_t bytes[4] = {1, 2, 3, 4};
};

// Every test starts and ends with an empty registry.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { GUIElementRegistry::DestroyAll(); }
  void TearDown() override { GUIElementRegistry::DestroyAll(); }
};

inline SceneLayoutControl Control(const std::string& name, FloatRect rect = {}) {
  SceneLayoutControl c;
  c.name = name;
  c.rect = rect;
  return c;
}
