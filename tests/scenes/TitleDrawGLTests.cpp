// The title screen drawn by the real renderer on the shipped data: the title picture, the loading
// bar from the interface atlas and the loading label in the bitmap font with its outline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Engine/Font/Font.h"
#include "../common/QuietFolders.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "GLFixture.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/TitleScreen.h"

namespace fs = std::filesystem;

namespace {
struct Region {
  int x0, y0, x1, y1;
};
// Counts light and dark pixels of a region of the framebuffer.
void CountTones(const Region& r, int& light, int& dark) {
  light = dark = 0;
  for (int y = r.y0; y < r.y1; y += 1)
    for (int x = r.x0; x < r.x1; x += 1) {
      auto p = ReadPixel(x, y);
      int sum = p[0] + p[1] + p[2];
      if (sum > 3 * 200) ++light;
      if (sum < 3 * 40) ++dark;
    }
}
Region Of(const FloatRect& rect) { return {(int)rect.x0, (int)rect.y0, (int)rect.x1, (int)rect.y1}; }
}  // namespace

TEST(TitleScreenGL, PictureLoadingBarAndOutlinedLabel) {
  REQUIRE_GL();
  const fs::path data = fs::path(std::getenv("PQ_SOURCE_DIR")) / "data";
  ASSERT_TRUE(fs::exists(data / "titlescreen.jpg") || fs::exists(data / "art"))
      << "the data folder is made by tools/build-data.sh before the tests";
  const fs::path save = fs::current_path() / "title_gl_save";
  UseFoldersQuietly(data, save);

  GameLoader loader;
  frameStep = 16;
  for (int i = 0; i < 40 && !loader.IsDone(); ++i) loader.LoadStep();
  ASSERT_TRUE(loader.IsDone());
  ASSERT_TRUE(FontsLoaded);

  TitleScreen title;
  title.loader = &loader;
  title.LoadLayout(false);
  ASSERT_NE(title.FindControl("rect_loading_text"), nullptr);
  ASSERT_NE(title.FindControl("rect_loading_fill"), nullptr);
  // Half-way through the loading.
  loader.currentStage = loader.stageCount / 2;

  Color black(0, 0, 0, 1);
  MainRenderer->Clear(&black);
  title.Draw(Color(1, 1, 1, 1));

  // The title picture covers the screen (no black left in the middle).
  auto centre = ReadPixel(kWindowW / 2, kWindowH / 3);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 60);

  // The label: light letters with a dark outline.
  int light = 0, dark = 0;
  CountTones(Of(title.FindControl("rect_loading_text")->rect), light, dark);
  EXPECT_GT(light, 20) << "no light letters";
  EXPECT_GT(dark, 20) << "no outline";

  // The bar's fill reaches half-way: its left quarter differs from its right quarter.
  FloatRect fill = title.FindControl("rect_loading_fill")->rect;
  int y = (int)((fill.y0 + fill.y1) / 2);
  auto left = ReadPixel((int)(fill.x0 + fill.Width() * 0.25f), y);
  auto right = ReadPixel((int)(fill.x0 + fill.Width() * 0.75f), y);
  int diff = std::abs(left[0] - right[0]) + std::abs(left[1] - right[1]) + std::abs(left[2] - right[2]);
  EXPECT_GT(diff, 40) << "fill and empty part of the bar look alike";

  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
  SetLogCapture(nullptr);
  SetLogFile("");
}
