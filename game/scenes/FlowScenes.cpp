#include "game/scenes/FlowScenes.h"

#include "Engine/Render/DrawHelpers.h"
#include "Platform/Log.h"
#include "game/core/loop/MainLoop.h"

PlaceholderScene::PlaceholderScene(int id, const char* sceneName) : BaseScene(id) { name = sceneName; }

void PlaceholderScene::Enter() {
  entered = true;
  LogDebug("%s: entered\n", name.c_str());
  BaseScene::Enter();
}

void PlaceholderScene::Draw(const Color&) {
  // A calm fern-green screen: the flow beyond the title arrives with the map.
  SetTexture(nullptr);
  const float w = ScreenWidth, h = ScreenHeight;
  Color top(0.20f, 0.38f, 0.27f, 1), bottom(0.10f, 0.22f, 0.16f, 1);
  DrawQuad({0, 0, 2.0f}, {w, 0, 2.0f}, {0, h, 2.0f}, {w, h, 2.0f}, FloatRect(0, 0, 1, 1), top, top, bottom, bottom);
}

bool PlaceholderScene::OnBack() {
  RequestQuit();
  return true;
}

// Input is logged so a run can be followed from the log file.
void PlaceholderScene::OnTouchDown(float x, float y) {
  LogDebug("%s: touch down %.0f,%.0f\n", name.c_str(), x, y);
  BaseScene::OnTouchDown(x, y);
}

void PlaceholderScene::OnTouchUp(float x, float y) { LogDebug("%s: touch up %.0f,%.0f\n", name.c_str(), x, y); }

void PlaceholderScene::OnKeyDown(int virtualKey) { LogDebug("%s: key %d\n", name.c_str(), virtualKey); }

BaseScene* ComicsScene() {
  static PlaceholderScene scene(6, "comics");
  return &scene;
}

BaseScene* AutoTestStartScene() {
  static PlaceholderScene scene(40, "autoteststart");
  return &scene;
}

BaseScene* LoadingScene() {
  static PlaceholderScene scene(15, "loadingscene");
  return &scene;
}

void CreateMapLoader() {}
