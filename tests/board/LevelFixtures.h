#pragma once
// Shared set-up of the level tests: a fresh level record and balance values, log lines and
// message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentLevel = Level{};
    ResetGameplayParams();
    ClearLevelPacks();
    SetLogCapture([this](const std::string& line) { logLines.push_back(line); });
    SetMessageBoxHandler([this](const std::string& title, const std::string& text) {
      boxes.push_back(title + "|" + text);
    });
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    SetMessageBoxHandler(nullptr);
    ClearLevelPacks();
  }
  std::vector<std::string> logLines;
  std::vector<std::string> boxes;
};
