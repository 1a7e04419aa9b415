// Level 1 started through the game loader and the level loader on the shipped data, then drawn
// by the real renderer: the cell looks alternate, chips stand in the cells and the frame runs
// along the field's edge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../common/FieldProbe.h"
#include "../common/QuietFolders.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "GLFixture.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/match3/PQField.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/level/LevelLoader.h"

namespace fs = std::filesystem;

namespace {
int Saturation(const std::array<uint8_t, 4>& p) {
  return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}
}  // namespace

TEST(BoardDrawGL, CellLooksChipsAndFrameOnScreen) {
  REQUIRE_GL();
  const fs::path data = fs::path(std::getenv("PQ_SOURCE_DIR")) / "data";
  ASSERT_TRUE(fs::exists(data / "f0.png")) << "the data folder is made by tools/build-data.sh before the tests";
  const fs::path save = fs::current_path() / "board_gl_save";
  UseFoldersQuietly(data, save);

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
  for (int i = 0; i < 1000 && field->State() != kStateWaitInput; ++i) UpdateLevel(16);
  ASSERT_EQ(field->State(), kStateWaitInput);

  const Color black(0, 0, 0, 1);
  MainRenderer->Clear(&black);
  field->Draw();
  FlushDrawing();

  const float s = field->CellSize();
  auto at = [&](int r, int c, float dx, float dy) {
    const Vec2 p = field->GetTile(r, c)->centre;
    return ReadPixel((int)(p.x + dx * s), (int)(p.y + dy * s));
  };
  // Cell looks above two neighbouring chips differ; the same parity looks alike.
  const auto a = at(6, 0, -0.3f, -0.42f), b = at(6, 1, -0.3f, -0.42f), c = at(6, 2, -0.3f, -0.42f);
  EXPECT_GT(std::abs((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2])), 40);
  EXPECT_NEAR(a[0] + a[1] + a[2], c[0] + c[1] + c[2], 20);
  // A chip in every cell of the bottom row.
  for (int col = 0; col < kBoardSize; ++col) EXPECT_GT(Saturation(at(6, col, -0.25f, 0)), 60) << col;
  // The frame's band just outside the left, right and bottom edges: a dull grey-green.
  for (auto p : {at(3, 0, -0.65f, 0), at(3, 6, 0.65f, 0), at(6, 3, 0, 0.65f)}) {
    EXPECT_NEAR(p[0], 0x6f, 30);
    EXPECT_NEAR(p[1], 0x78, 30);
    EXPECT_LT(Saturation(p), 30);
  }

  // A chip falling in from above the top row is cut at the frame's inner edge: the frame's band
  // above the column stays the frame's, the cell below shows the chip.
  Tile& top = *FieldProbe(*field).GetTile(0, 3);
  const Vec2 centre = top.centre;
  top.path.points = {Vec2(centre.x, centre.y - 2 * s), centre};
  top.position = Vec2(centre.x, centre.y - 0.6f * s);
  MainRenderer->Clear(&black);
  field->Draw();
  FlushDrawing();
  const auto band = ReadPixel((int)centre.x, (int)(centre.y - 0.65f * s));
  EXPECT_NEAR(band[0], 0x6f, 30);
  EXPECT_NEAR(band[1], 0x78, 30);
  EXPECT_LT(Saturation(band), 30) << "a falling chip over the frame";
  EXPECT_GT(Saturation(ReadPixel((int)centre.x, (int)(centre.y - 0.3f * s))), 60) << "the chip below the edge";
  top.path.points.clear();
  top.position = centre;

  DeleteCurrentField();
  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
  SetLogCapture(nullptr);
  fs::remove_all(save);
}
