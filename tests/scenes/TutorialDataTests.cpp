#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "../common/ShippedData.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/model/BoosterKinds.h"
#include "game/scenes/tutorial/Tutorial.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HasDataFile(const std::string& folder, const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename() == name) return true;
  return false;
}

// The texts of a plain strings file by key: "key = text" lines.
std::map<std::string, std::string> StringTexts(const std::string& text) {
  std::map<std::string, std::string> texts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t eq = line.find(" = ");
    if (eq != std::string::npos && line.rfind("//", 0) != 0) texts[line.substr(0, eq)] = line.substr(eq + 3);
    start = end + 1;
  }
  return texts;
}

// One tutorial as shipped: the step names the game gives its text keys, and its steps' tokens.
struct ShippedTutorial {
  std::string file;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> steps;
};

void CollectSteps(const ScriptReader& block, const std::string& file, const std::string& namePrefix, int firstNumber,
                  std::vector<ShippedTutorial>& out) {
  ShippedTutorial t{file, {}, {}};
  for (int n = 1;; ++n) {
    std::vector<std::string> tokens;
    if (!block.GetStringList("Tutorial" + std::to_string(n), tokens) || tokens.empty()) break;
    t.names.push_back(namePrefix + std::to_string(firstNumber + n - 1));
    t.steps.push_back(tokens);
  }
  out.push_back(t);
}

// Every "<Tutorial>" block of the shipped levels, and the level-fail tutorial file.
std::vector<ShippedTutorial> ShippedTutorials(const fs::path& levels) {
  std::vector<ShippedTutorial> out;
  for (const auto& entry : fs::directory_iterator(levels)) {
    if (entry.path().extension() != ".lvl") continue;
    const std::string file = entry.path().filename().string();
    const std::string stem = entry.path().stem().string();
    const ScriptReader reader(ReadFile(entry.path()));
    if (stem == "_levelfail") {
      CollectSteps(reader, file, "levelfail_tutorial", 1, out);
      continue;
    }
    // Match-3 steps are numbered from 1; alchemy steps of the first task from 11.
    const bool alchemy = stem.rfind("alchemy", 0) == 0;
    const std::string prefix = stem + "_tutorial";
    for (const ScriptReader::Var& top : reader.blocks) {
      if (top.name == "<Tutorial>") CollectSteps(ScriptReader(top.value), file, prefix, alchemy ? 11 : 1, out);
      for (const ScriptReader::Var& inner : ScriptReader(top.value).blocks)
        if (inner.name == "<Tutorial>") CollectSteps(ScriptReader(inner.value), file, prefix, 1, out);
    }
  }
  return out;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = (char)std::tolower((unsigned char)c);
  return text;
}

// The words a step's text holds to say what moves it on: a chain to drag, a booster or the log to
// tap, else a tap anywhere. An alchemy board's text step moves on as an element is picked up.
std::string WhatTheStepWaitsFor(const std::string& file, const Tutorial& step,
                                const std::map<std::string, std::string>& texts) {
  if (dynamic_cast<const TileChainTutorial*>(&step)) return "Drag";
  if (dynamic_cast<const AlchemyLogTutorial*>(&step)) return "Tap the log";
  if (const auto* touch = dynamic_cast<const TouchActionTutorial*>(&step)) {
    const BoosterKind* kind = FindBoosterKind(touch->action);
    const auto name = kind ? texts.find(kind->nameKey) : texts.end();
    return name == texts.end() ? "Tap the booster " + std::to_string(touch->action) : "Tap the " + Lowered(name->second);
  }
  if (file.rfind("alchemy", 0) == 0) return "Drag";
  return "Tap to continue";
}

TEST(TutorialData, EveryShippedStepBuildsAndHasItsTextVoiceAndOverlay) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  const fs::path src = fs::path(root) / "data-src" / "files";
  std::map<std::string, std::string> texts = StringTexts(ReadFile(src / "strings" / "tutorial.txt"));
  for (const auto& [key, text] : StringTexts(ReadFile(src / "strings" / "boosters.txt"))) texts[key] = text;
  ShippedData data = ShippedData::Locate();
  ASSERT_TRUE(data.error.empty()) << data.error;
  const std::vector<ShippedTutorial> tutorials = ShippedTutorials(src / "levels");
  std::set<std::string> files;
  for (const ShippedTutorial& t : tutorials) {
    files.insert(t.file);
    EXPECT_FALSE(t.steps.empty()) << t.file;
    for (size_t i = 0; i < t.steps.size(); ++i) {
      std::unique_ptr<Tutorial> step = ParseTutorialStep(t.steps[i]);
      ASSERT_NE(step, nullptr) << t.file << " step " << i + 1;
      if (!step->hasText) continue;
      const auto text = texts.find(t.names[i]);
      ASSERT_NE(text, texts.end()) << t.names[i] << " has no text";
      // Each step says what it waits for.
      const std::string asked = WhatTheStepWaitsFor(t.file, *step, texts);
      EXPECT_NE(text->second.find(asked), std::string::npos) << t.names[i] << " waits for \"" << asked << "\": " << text->second;
      if (data.folder.empty()) continue;
      EXPECT_TRUE(HasDataFile(data.folder, "tutorial_" + t.names[i] + ".ogg")) << t.names[i];
      if (t.file[0] != '_') {
        EXPECT_TRUE(HasDataFile(data.folder, t.names[i] + "_field.png")) << t.names[i];
      }
    }
  }
  // Over a timed level the level-fail steps say that time ran out, not moves.
  const std::map<std::string, const char*> ranOut = {{"levelfail_tutorial1", "moves"},
                                                      {"levelfail_time_tutorial1", "time"}};
  for (const auto& [key, what] : ranOut) {
    ASSERT_TRUE(texts.count(key)) << key;
    EXPECT_NE(Lowered(texts.at(key)).find(what), std::string::npos) << key << ": " << texts.at(key);
  }
  for (const ShippedTutorial& t : tutorials) {
    if (t.file != "_levelfail.lvl") continue;
    for (size_t i = 0; i < t.steps.size(); ++i) {
      const auto timed = texts.find("levelfail_time_tutorial" + std::to_string(i + 1));
      ASSERT_NE(timed, texts.end()) << "step " << i + 1 << " has no text for a timed level";
      EXPECT_EQ(Lowered(timed->second).find("moves"), std::string::npos) << timed->first << ": " << timed->second;
      EXPECT_NE(timed->second.find("Tap to continue"), std::string::npos) << timed->first << ": " << timed->second;
    }
  }
  // The levels that bring something new: the first chains, bonus pebbles, boosters, seeds, chain
  // tasks, stones and the daemon.
  for (const char* level : {"level001.lvl", "level002.lvl", "level004.lvl", "level005.lvl", "level006.lvl",
                            "level007.lvl", "level008.lvl", "level012.lvl", "_levelfail.lvl"})
    EXPECT_TRUE(files.count(level)) << level << " has no tutorial";
  data.Remove();
}

// Boosters and diamonds a tutorial hands out come once: a player who leaves the level after any
// step and plays it again (to its end) is granted each grant at most once.
class ShippedGrants : public SaveFolderFixture {
 protected:
  void SetUp() override {
    SaveFolderFixture::SetUp();
    SetLogCapture([](const std::string&) {});
  }
  void TearDown() override {
    TutorialHost::Reset();
    TutorialHost::Completed().clear();
    SetLogCapture(nullptr);
    SaveFolderFixture::TearDown();
  }
};

// Starts the level's tutorial and advances it `steps` times (to its end for -1); the indices of
// the granting steps that began.
std::vector<int> PlayTutorial(const ScriptReader& block, const LevelWithType& key, int steps) {
  std::vector<int> granted;
  TutorialHost::LoadFromLevel(block);
  TutorialHost::StartLevelTutorial(key);
  for (int n = 0; TutorialHost::IsStepCurrent(); ++n) {
    if (dynamic_cast<const GrantingTutorial*>(TutorialHost::CurrentStep())) granted.push_back(TutorialHost::CurrentIndex());
    if (n == steps) break;
    TutorialHost::NextStep();
  }
  return granted;
}

TEST_F(ShippedGrants, NoGrantingStepRunsTwice) {
  const char* root = std::getenv("PQ_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "PQ_SOURCE_DIR unset";
  int number = 1;
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "data-src" / "files" / "levels")) {
    if (entry.path().extension() != ".lvl" || entry.path().stem().string()[0] == '_') continue;
    const ScriptReader reader(ReadFile(entry.path()));
    std::vector<std::string> blocks;
    for (const ScriptReader::Var& top : reader.blocks) {
      if (top.name == "<Tutorial>") blocks.push_back(top.value);
      for (const ScriptReader::Var& inner : ScriptReader(top.value).blocks)
        if (inner.name == "<Tutorial>") blocks.push_back(inner.value);
    }
    for (const std::string& text : blocks) {
      const ScriptReader block(text);
      const LevelWithType key{number++, 0};
      TutorialHost::Completed().clear();
      const size_t stepCount = PlayTutorial(block, key, -1).size() > 0 ? (size_t)TutorialHost::StepCount() : 0;
      for (int leaveAfter = 0; leaveAfter <= (int)stepCount; ++leaveAfter) {
        TutorialHost::Completed().clear();
        std::vector<int> granted = PlayTutorial(block, key, leaveAfter);
        for (int again : PlayTutorial(block, key, -1)) granted.push_back(again);
        std::set<int> once(granted.begin(), granted.end());
        EXPECT_EQ(once.size(), granted.size())
            << entry.path().filename().string() << ": a grant runs again on a replay after step " << leaveAfter + 1;
      }
    }
  }
}

// The continue scene reads its steps through the store.
TEST(TutorialData, LevelFailTutorialLoads) {
  ShippedData data = ShippedData::Locate();
  if (data.folder.empty()) GTEST_SKIP() << "no data folder " << data.error;
  const std::string oldData = DataFolder();
  DataFolder() = data.folder;
  GetStore().Init();
  TutorialHost::LoadFromFile("_levelfail.lvl");
  EXPECT_GE(TutorialHost::StepCount(), 1);
  TutorialHost::StartLevelTutorial({-1, 0});
  EXPECT_TRUE(TutorialHost::IsStepCurrent());
  TutorialHost::Reset();
  DataFolder() = oldData;
  GetStore().Init();
  data.Remove();
}

}  // namespace
