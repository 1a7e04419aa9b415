// Level 1 in the in-game scene on the shipped data, drawn by the real renderer: the pause button,
// the moves digits and the score bar's fill are on screen where the scene says they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "../common/QuietFolders.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "GLFixture.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"
#include "game/core/model/TileSize.h"
#include "game/core/gui/Button.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/level/LevelLoader.h"

namespace fs = std::filesystem;

namespace {
int Brightness(const std::array<uint8_t, 4>& p) { return p[0] + p[1] + p[2]; }

// Pixels of a rectangle that differ between two reads.
int Changed(const std::vector<std::array<uint8_t, 4>>& a, const std::vector<std::array<uint8_t, 4>>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::vector<std::array<uint8_t, 4>> ReadRect(const FloatRect& r) {
  std::vector<std::array<uint8_t, 4>> out;
  for (int y = (int)r.y0 + 1; y < (int)r.y1 - 1; y += 2)
    for (int x = (int)r.x0 + 1; x < (int)r.x1 - 1; x += 2) out.push_back(ReadPixel(x, y));
  return out;
}

void DrawFrame(GameScene& scene) {
  const Color black(0, 0, 0, 1);
  MainRenderer->Clear(&black);
  scene.DrawBackground(Color(1, 1, 1, 1));
  scene.Draw(Color(1, 1, 1, 1));
  FlushDrawing();
}
}  // namespace

TEST(GameSceneDrawGL, PauseMovesAndScoreBarOnScreen) {
  REQUIRE_GL();
  const fs::path data = fs::path(std::getenv("PQ_SOURCE_DIR")) / "data";
  ASSERT_TRUE(fs::exists(data / "desc" / "gamescene_h.desc")) << "the data folder is made by tools/build-data.sh";
  const fs::path save = fs::current_path() / "gamescene_gl_save";
  UseFoldersQuietly(data, save);
  ScreenWidth = kWindowW;
  ScreenHeight = kWindowH;
  TileSize = ComputeTileSizeFor(kWindowW, kWindowH);
  GameLoader loader;
  frameStep = 16;
  for (int i = 0; i < 40 && !loader.IsDone(); ++i) loader.LoadStep();
  ASSERT_TRUE(loader.IsDone());
  SetDevLevelKey("level001");
  ASSERT_TRUE(PrepareDevLevel());
  while (!CurrentLoader()->IsDone()) CurrentLoader()->LoadStep();
  auto* field = dynamic_cast<PQField*>(CurrentField);
  ASSERT_NE(field, nullptr);
  GameScene& scene = GetGameScene();
  currentScene = &scene;
  scene.Enter();
  for (int i = 0; i < 2000 && field->State() != kStateWaitInput; ++i) {
    if (field->IsIntro()) field->OnTouchDown(0, 0);
    scene.Update();
    UpdateAnimations(frameStep);  // the layout skeleton's states, as the frame runs them
  }
  ASSERT_EQ(field->State(), kStateWaitInput);

  DrawFrame(scene);
  // The pause button: green at its centre.
  ASSERT_NE(scene.pauseButton, nullptr);
  const auto pause = ReadPixel((int)scene.pauseButton->position.x, (int)scene.pauseButton->position.y);
  EXPECT_GT(pause[1], pause[0] + 30);
  EXPECT_GT(pause[1], pause[2] + 30);
  // The moves digits: light text on the dark counter.
  const FloatRect moves = scene.HudRect("rect_tp_text_moves");
  int light = 0;
  for (const auto& p : ReadRect(moves)) light += Brightness(p) > 600;
  EXPECT_GT(light, 3);
  const auto movesBefore = ReadRect(moves);
  // The score bar fills with the score, and the moves text follows the moves.
  const FloatRect bar = scene.HudRect("rect_mount_score");
  const auto barBefore = ReadRect(bar);
  CurrentLevel.score = CurrentLevel.completeScore + (CurrentLevel.silverScore - CurrentLevel.completeScore) / 2;
  CurrentLevel.movesUsed = 7;
  DrawFrame(scene);
  EXPECT_GT(Changed(barBefore, ReadRect(bar)), 10);
  EXPECT_GT(Changed(movesBefore, ReadRect(moves)), 3);
  // Past the first star its segment stays full: the fill's light colours at the segment's centre.
  const FloatRect first = scene.HudRect("scp_fill");
  EXPECT_GT(Brightness(ReadPixel((int)((first.x0 + first.x1) / 2), (int)((first.y0 + first.y1) / 2))), 300);

  scene.Leave(false);
  currentScene = nullptr;
  DeleteCurrentField();
  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
  SetLogCapture(nullptr);
  fs::remove_all(save);
}
