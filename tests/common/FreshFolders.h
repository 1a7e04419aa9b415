#pragma once
// A fresh, empty data and save folder under the system's temporary one ("pq_NAME_PID/data" and
// ".../save"), set as the game's folders. Returns their parent, for the test to remove.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/Folders.h"

inline std::filesystem::path UseFreshFolders(const std::string& name) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("pq_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "data");
  std::filesystem::create_directories(root / "save");
  DataFolder() = (root / "data").string();
  SaveFolder() = (root / "save").string() + "/";
  return root;
}
