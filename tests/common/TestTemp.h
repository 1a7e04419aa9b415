#pragma once
// The test's own temporary folder: TMPDIR when it is set (the build gives each test one in its
// build folder), else the folder the test runs in. Never a fixed system path.
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string TestTempRoot() {
  const char* dir = std::getenv("TMPDIR");
  if (dir && *dir) return dir;
  return std::filesystem::current_path().string();
}

// A mkdtemp template under the test's temporary folder: "<root>/<prefix>XXXXXX".
inline std::string TestTempTemplate(const std::string& prefix) { return TestTempRoot() + "/" + prefix + "XXXXXX"; }
