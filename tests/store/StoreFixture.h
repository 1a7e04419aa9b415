#pragma once
// A temporary data folder and save folder for store tests; the store is re-initialised on them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Store/Language.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Platform/Folders.h"
#include "../common/TestTemp.h"

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplText = TestTempTemplate("pq_store_");
    char* tmpl = tmplText.data();
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    std::filesystem::create_directories(root_ + "/data");
    std::filesystem::create_directories(root_ + "/save");
    DataFolder() = root_ + "/data";
    SaveFolder() = root_ + "/save/";
    LanguageCode().clear();
    ClearLocalizedStrings();
  }
  void TearDown() override {
    Store::SetSaveFaultHook(nullptr);
    LanguageCode().clear();
    ClearLocalizedStrings();
    std::filesystem::remove_all(root_);
  }

  // Writes raw bytes to data/<rel> or save/<rel>, creating folders.
  void Put(const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = root_ + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Store& Init() {
    GetStore().Init();
    return GetStore();
  }
  // Path of an entry relative to the fixture root, for checks on which file was found.
  std::string Rel(const Store::Entry* e) { return e ? e->FullPath().substr(root_.size() + 1) : "(none)"; }

  std::string root_;
};

inline std::string Utf16(const std::u16string& s, bool bigEndian, bool bom) {
  std::string out;
  auto put = [&](char16_t c) {
    if (bigEndian) {
      out.push_back((char)(c >> 8));
      out.push_back((char)(c & 0xFF));
    } else {
      out.push_back((char)(c & 0xFF));
      out.push_back((char)(c >> 8));
    }
  };
  if (bom) put(0xFEFF);
  for (char16_t c : s) put(c);
  return out;
}
