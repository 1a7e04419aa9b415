#include "game/core/scene/SceneSwitch.h"

#include <string>
#include <vector>

#include "Engine/Texture/TextureHost.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/ProcessTime.h"
#include "game/core/control/AppControl.h"
#include "game/core/loop/GameOptions.h"
#include "game/core/scene/BaseScene.h"

BaseScene* currentScene = nullptr;
BaseScene* pendingScene = nullptr;
Vec2 pointerPos;
bool pointerDown = false;

namespace {
BaseScene* g_pressedScene = nullptr;  // the scene the pointer went down in
void (*g_beforeSceneChange)() = nullptr;
// The pictures the pending scene's opening asked for, and the frames a pop-up has waited on them.
std::vector<std::string> g_openingPictures;
int g_openingHeldFrames = 0;
// What taking in the finished pictures may spend of a switch's frame (a decoded picture put on the
// device in bands where no texture maker makes it whole).
constexpr int64_t kOpeningTakeInMs = 2;

// From the switch's request on, the scene on screen is leaving or being covered: it takes no more
// input, and a press held in it ends as a cancel (a chain drawn on the board goes), its moves and
// its release reaching no scene.
void CloseInput(BaseScene& scene) {
  g_pressedScene = nullptr;
  scene.OnTouchCancel();
}

// A scene that covers none and plays no layout animation draws the same closed as shown.
bool ClosesUnseen(const BaseScene& scene) { return !scene.parent && !scene.layoutAnimation; }

// Every scene the switch enters is named in the log; end-to-end scripts wait on these lines.
void EnterScene(BaseScene* scene) {
  LogDebug("%s: entered\n", scene->name.c_str());
  // --log-frame-times: the Enter's own share of its frame.
  const bool timed = GameOptions().logFrameTimes;
  const double startCpu = timed ? ThreadCpuMilliseconds() : 0.0;
  scene->Enter();
  if (timed) LogDebug("%s: Enter cpu %.2f ms\n", scene->name.c_str(), ThreadCpuMilliseconds() - startCpu);
}
}  // namespace

void SetBeforeSceneChange(void (*hook)()) { g_beforeSceneChange = hook; }

void SwitchScene(BaseScene* scene) {
  if (!scene) return;
  if (!currentScene) {
    currentScene = scene;
    EnterScene(scene);
  } else if (scene != currentScene) {
    // Decoded while the scene on screen closes.
    if (scene != pendingScene) {
      g_openingPictures.clear();
      g_openingHeldFrames = 0;
      CollectTexturePrefetches(&g_openingPictures);
      scene->PrefetchOpening();
      CollectTexturePrefetches(nullptr);
    }
    const bool closesInput = !pendingScene;
    pendingScene = scene;
    if (closesInput) CloseInput(*currentScene);
  }
}

void ApplyPendingScene(OpeningWait wait) {
  if (!pendingScene) return;
  bool opensChild = pendingScene->parent == currentScene;
  // A pop-up opens once the pictures its opening asked for are on the device, decoded and made off
  // the frame thread, so that neither its Enter nor its first frame makes one. The scene on screen
  // stays as it is meanwhile, closing only then, as it would have at once: a pop-up closed would
  // show what it covers undimmed, a scene's closing animation would play out before the wait. A
  // scene closed unseen (the map) closes while the pictures come.
  const bool waits = wait == OpeningWait::kForPictures && opensChild && currentScene &&
                     g_openingHeldFrames < kOpeningWaitFrames;
  const bool closesFirst = currentScene && ClosesUnseen(*currentScene);
  // The pictures finished since the last frame count for this one's switch.
  if (waits && PendingTexturePrefetches() > 0) PumpTexturePrefetches(ClockMilliseconds() + kOpeningTakeInMs);
  if (waits && !closesFirst && currentScene->state == BaseScene::kShown && !TexturesOnDevice(g_openingPictures)) {
    ++g_openingHeldFrames;
    return;
  }
  if (currentScene) {
    if (currentScene->state == BaseScene::kShown) currentScene->requestedState = BaseScene::kDisappearing;
    if (currentScene->state != BaseScene::kGone) return;  // try again next frame
  }
  if (waits && closesFirst && !TexturesOnDevice(g_openingPictures)) {
    ++g_openingHeldFrames;
    return;
  }
  g_openingPictures.clear();
  bool returnsToParent = currentScene && currentScene->parent == pendingScene;
  if (g_beforeSceneChange) g_beforeSceneChange();
  if (currentScene) {
    if (opensChild)
      currentScene->Suspend();
    else
      currentScene->Leave(returnsToParent);
  }
  currentScene = pendingScene;
  // Cleared first: a scene may switch on again from its own Enter or Resume.
  pendingScene = nullptr;
  if (returnsToParent) {
    LogDebug("%s: resumed\n", currentScene->name.c_str());
    currentScene->Resume();
  } else {
    EnterScene(currentScene);
  }
}

bool OpeningWaitsForPictures() {
  return pendingScene && currentScene && pendingScene->parent == currentScene && !g_openingPictures.empty() &&
         g_openingHeldFrames < kOpeningWaitFrames && !TexturesOnDevice(g_openingPictures);
}

void DispatchTouchDown() {
  g_pressedScene = nullptr;
  if (!currentScene) return;
  if (pendingScene) {
    LogDebug("%s: press dropped while %s opens\n", currentScene->name.c_str(), pendingScene->name.c_str());
    return;
  }
  g_pressedScene = currentScene;
  currentScene->OnTouchDown(pointerPos.x, pointerPos.y);
}

void DispatchTouchMove() {
  if (currentScene && currentScene == g_pressedScene) currentScene->OnTouchMove(pointerPos.x, pointerPos.y);
}

void DispatchTouchUp() {
  BaseScene* pressed = g_pressedScene;
  g_pressedScene = nullptr;
  // The release of a press made in a scene that has gone since is no tap here.
  if (currentScene && currentScene == pressed) currentScene->OnTouchUp(pointerPos.x, pointerPos.y);
}

void DispatchTouchCancel() {
  g_pressedScene = nullptr;
  if (currentScene) currentScene->OnTouchCancel();
}

void DispatchBack() {
  if (currentScene && !pendingScene) currentScene->OnBack();
}

void DispatchKeyDown(int virtualKey) {
  if (currentScene && !pendingScene) currentScene->OnKeyDown(virtualKey);
}

void OnCloseRequest() {
  PauseSoundOutput();
  RequestQuit();
}
