#include "game/scenes/PopupBackdrop.h"

#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/CoveredScenePicture.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/effects/GameFXHost.h"

namespace popup_backdrop {
namespace {
CachedLayer& PopupLayer() {
  static CachedLayer layer;
  return layer;
}
CoveredScenePicture& CoveredScene() {
  static CoveredScenePicture picture;
  return picture;
}
bool g_sceneInPopupLayer = false;
int g_openingFrames = 0;  // frames drawn of the pop-up's opening
}  // namespace

void Release() {
  PopupLayer().Release();
  CoveredScene().Release();
  g_openingFrames = 0;
}

bool Covers(const BaseScene* scene) {
  return currentScene && currentScene != scene && currentScene->CoversAScene();
}

void DrawBackground() {
  const Color white(1, 1, 1, 1);
  g_sceneInPopupLayer = false;
  if (!currentScene->CoversAScene()) {
    Release();
    currentScene->DrawBackground(white);
    return;
  }
  CachedLayer& layer = PopupLayer();
  layer.redrawFromClear = true;
  // Opening and closing, the veil fades and the pop-up moves: what it covers is drawn as it goes.
  bool held = false;
  const bool atRest = currentScene->AtRest();
  const bool opening =
      !atRest && (currentScene->state == BaseScene::kAppearing || currentScene->state == BaseScene::kShown);
  if (atRest) {
    g_openingFrames = 0;
    held = CoveredScene().Update([white] { currentScene->DrawBackground(white); });
    if (!held) {
      // Drawn directly (not kept yet, or it could not be): the pop-up follows it directly too.
      layer.Invalidate();
      return;
    }
  } else if (opening) {
    CoveredScene().Forget();
  } else {
    CoveredScene().Release();
  }
  g_sceneInPopupLayer = !EffectsUnderContent();
  layer.Draw([white, held] {
    if (held)
      CoveredScene().Blit();
    else
      currentScene->DrawBackground(white);
    if (g_sceneInPopupLayer) currentScene->Draw(white);
  });
  if (opening && ++g_openingFrames >= 2 && !layer.Prepare()) CoveredScene().Prepare();
}

void DrawScene() {
  if (!g_sceneInPopupLayer) currentScene->Draw(Color(1, 1, 1, 1));
  g_sceneInPopupLayer = false;
}
}  // namespace popup_backdrop
