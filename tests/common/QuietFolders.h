#pragma once
// Points the game at a data folder and a fresh, empty save folder, with sound going to a
// recording back end and the log kept off the console: the set-up of runs on the shipped data.
#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"

inline void UseFoldersQuietly(const std::filesystem::path& data, const std::filesystem::path& save) {
  std::filesystem::remove_all(save);
  std::filesystem::create_directories(save);
  DataFolder() = data.string();
  SaveFolder() = save.string() + "/";
  g_soundHost.SetBackendFactory([] { return std::make_unique<RecordingSoundBackend>(); });
  SetLogCapture([](const std::string&) {});
}
