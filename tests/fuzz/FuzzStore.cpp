/*
 * Builds one throwaway data and save folder per process and writes each fuzz input into it as a
 * save file, so the store reads it on the game's own path. FuzzFolders must run first: it sets
 * g_root, and every other function here writes under that root. FuzzSaveFile and FuzzSaveFileW
 * first empty the save folder, so one input file exists at a time. They then re-index the store,
 * so the next load sees the new bytes.
 */
#include "FuzzStore.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"

namespace fs = std::filesystem;

namespace {
// Empty until FuzzFolders runs; the process id in its name keeps parallel fuzz processes out of
// each other's folders.
fs::path g_root;

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}

void ClearSaveFolder() {
  std::error_code ec;
  // The error_code overloads mean a missing save folder or a failed removal ends the loop quietly
  // instead of throwing.
  for (const fs::directory_entry& e : fs::directory_iterator(g_root / "save", ec)) fs::remove_all(e.path(), ec);
}
}  // namespace

void FuzzFolders(const std::vector<std::string>& dataFiles) {
  SetLogCapture([](const std::string&) {});
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  g_root = base / ("pq_fuzz_" + std::to_string(::getpid()));
  // Clears anything left by an earlier process that had the same id.
  fs::remove_all(g_root);
  fs::create_directories(g_root / "data");
  fs::create_directories(g_root / "save");
  // The lambda captures nothing because g_root is a global; the error_code keeps the removal from
  // throwing while the process exits.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  });
  const char* env = std::getenv("PQ_DATA");
  const fs::path built = env && *env ? fs::path(env) : fs::path("data");
  for (const std::string& name : dataFiles) {
    std::error_code ec;
    // Only the first regular file with that bare name anywhere under the built folder is copied; a
    // name found nowhere is simply not copied.
    for (fs::recursive_directory_iterator it(built, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file() && it->path().filename() == name) {
        fs::copy_file(it->path(), g_root / "data" / name, fs::copy_options::overwrite_existing, ec);
        break;
      }
    }
  }
  DataFolder() = (g_root / "data").string();
  SaveFolder() = (g_root / "save").string() + "/";
  // Runs only after both folder paths are set, so the index covers the new folders.
  GetStore().Init();
}

void FuzzSaveFile(const std::string& name, const uint8_t* data, size_t size, bool scramble) {
  ClearSaveFolder();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // With scramble false the input is written exactly as given.
  if (scramble) XorScramble(bytes);
  WriteBytes(g_root / "save" / name, bytes);
  GetStore().Init();
}

void FuzzSaveFileW(const std::string& name, const uint8_t* data, size_t size) {
  ClearSaveFolder();
  WString units;
  // Byte pairs become little-endian UTF-16 units, so bytes 0x41 0x00 give unit 0x0041; the loop
  // stops before a lone last byte.
  for (size_t i = 0; i + 1 < size; i += 2) units.push_back((WChar)(data[i] | (data[i + 1] << 8)));
  XorScrambleWide(units);
  // The byte-order mark is written unscrambled, ahead of the scrambled units.
  std::string bytes = "\xFF\xFE";
  for (WChar u : units) {
    bytes.push_back((char)(u & 0xFF));
    bytes.push_back((char)(u >> 8));
  }
  // With an odd size, for example 5 bytes, two units are written and then the fifth byte raw.
  if (size % 2) bytes.push_back((char)data[size - 1]);
  WriteBytes(g_root / "save" / name, bytes);
  GetStore().Init();
}

std::string FuzzDataText(const std::string& name) {
  std::string text;
  // Goes through the store, so it finds files that FuzzFolders copied and indexed.
  GetStore().ReadText(name, text, true);
  return text;
}
