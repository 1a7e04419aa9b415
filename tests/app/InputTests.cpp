#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "game/app/Input.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"

namespace {
struct InputScene : BaseScene {
  std::vector<std::string> log;
  InputScene() : BaseScene(2) {}
  void OnTouchDown(float x, float y) override { log.push_back("down " + Pos(x, y)); }
  void OnTouchMove(float x, float y) override { log.push_back("move " + Pos(x, y)); }
  void OnTouchUp(float x, float y) override { log.push_back("up " + Pos(x, y)); }
  void OnTouchCancel() override { log.push_back("cancel"); }
  bool OnBack() override {
    log.push_back("back");
    return true;
  }
  void OnKeyDown(int vk) override { log.push_back("key " + std::to_string(vk)); }
  static std::string Pos(float x, float y) { return std::to_string((int)x) + "," + std::to_string((int)y); }
};

SDL_Event Key(SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event WindowEvent(Uint8 ev) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = ev;
  return e;
}
}  // namespace

TEST(KeyMapping, VirtualKeyCodes) {
  struct Case {
    int sdl, vk;
  } cases[] = {{SDLK_a, 65}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_9, 57}, {SDLK_LEFT, 37}, {SDLK_UP, 38},
               {SDLK_RIGHT, 39}, {SDLK_DOWN, 40}, {SDLK_DELETE, 46}, {SDLK_F1, 112}, {SDLK_F12, 123},
               {SDLK_RETURN, 13}, {SDLK_SPACE, 32}, {SDLK_ESCAPE, 27}, {SDLK_UNKNOWN, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyForSdlKey(c.sdl), c.vk) << c.sdl;
}

TEST(WheelMapping, NotchTowardsTheUserDragsDown) {
  WheelGesture towards = WheelGestureFor(-1, false);
  EXPECT_FLOAT_EQ(towards.pressX, -100);
  EXPECT_FLOAT_EQ(towards.pressY, -100);
  EXPECT_FLOAT_EQ(towards.moveY, -220);
  EXPECT_FLOAT_EQ(WheelGestureFor(1, false).moveY, 20);
  EXPECT_FLOAT_EQ(WheelGestureFor(-1, true).moveY, 20);
}

TEST(InputRouting, EventsReachTheCurrentSceneAsTheProtocolsCalls) {
  currentScene = pendingScene = nullptr;
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5));  // no scene yet: dropped
  InputScene scene;
  currentScene = &scene;
  pointerDown = false;
  HandleEvent(Key(SDLK_ESCAPE));
  HandleEvent(Key(SDLK_a));
  HandleEvent(Key(SDLK_F4, KMOD_LALT));  // chord with Alt: ignored
  HandleEvent(Motion(1, 1));             // not pressed: no move
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  HandleEvent(Motion(30, 40));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -1;
  HandleEvent(wheel);
  // A drag that leaves the window is cancelled; X11's late release outside is dropped.
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50));
  HandleEvent(WindowEvent(SDL_WINDOWEVENT_LEAVE));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 900, 50));
  std::vector<std::string> expected = {"back",        "key 65",      "down 10,20",   "move 30,40",
                                       "up 30,40",    "cancel",      "down -100,-100", "move -100,-220",
                                       "cancel",      "down 50,50",  "cancel"};
  EXPECT_EQ(scene.log, expected);
  currentScene = nullptr;
}

// A tap belongs to the scene it was made in. The last comics page's release (or a press made while
// the loading screen showed, still queued when the level came) must not reach the level: a release
// whose press went to another scene is dropped, and so are the presses and releases still queued
// when the scene changes.
TEST(InputRouting, ATapReachesOnlyTheSceneItWasMadeIn) {
  InputScene comics, level;
  currentScene = &comics;
  pendingScene = nullptr;
  pointerDown = false;
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  currentScene = &level;  // the scene changed under the finger
  HandleEvent(Motion(20, 20));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20));
  EXPECT_EQ(comics.log, (std::vector<std::string>{"down 10,10"}));
  EXPECT_TRUE(level.log.empty());
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 30));  // a tap of its own
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 30));
  EXPECT_EQ(level.log, (std::vector<std::string>{"down 30,30", "up 30,30"}));

  // Queued when the scene changes: the pointer's presses, releases and wheel turns go, its moves stay.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  InstallInputSceneHook();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (SDL_Event e : {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 40), Motion(41, 41),
                      MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 41, 41)})
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  comics.log.clear();
  level.log.clear();
  currentScene = &comics;
  comics.state = BaseScene::kGone;
  pendingScene = &level;
  ApplyPendingScene();
  EXPECT_EQ(currentScene, &level);
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  EXPECT_TRUE(comics.log.empty());
  EXPECT_TRUE(level.log.empty());  // the move alone: nothing is pressed
  SetBeforeSceneChange(nullptr);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  currentScene = pendingScene = nullptr;
  comics.state = level.state = BaseScene::kGone;
}

// From a switch's request until it is made (a pop-up waiting for its pictures, the scene on screen
// closing), the scene on screen takes no input: a press held in it is cancelled, and the presses,
// releases, moves, keys and Escape that come meanwhile reach no scene. A second tap then cannot
// replace the pop-up the first one asked for.
TEST(InputRouting, ASceneThatIsLeavingTakesNoInput) {
  InputScene map, popup;
  map.name = "mapscene";
  popup.name = "scene_selectbooster";
  currentScene = &map;
  pendingScene = nullptr;
  pointerDown = false;
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  popup.parent = &map;
  SwitchScene(&popup);
  EXPECT_EQ(map.log, (std::vector<std::string>{"down 10,10", "cancel"}));
  map.log.clear();
  HandleEvent(Motion(12, 12));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 12));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 30));
  HandleEvent(Motion(31, 31));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 31));
  HandleEvent(Key(SDLK_ESCAPE));
  HandleEvent(Key(SDLK_l));
  EXPECT_TRUE(map.log.empty());
  EXPECT_EQ(pendingScene, &popup);
  // Once the pop-up is the scene, it takes the taps.
  map.state = BaseScene::kGone;
  ApplyPendingScene();
  ASSERT_EQ(currentScene, &popup);
  HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 40));
  HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 40));
  HandleEvent(Key(SDLK_ESCAPE));
  EXPECT_EQ(popup.log, (std::vector<std::string>{"down 40,40", "up 40,40", "back"}));
  EXPECT_TRUE(map.log.empty());
  currentScene = pendingScene = nullptr;
  map.state = popup.state = BaseScene::kGone;
}

// The window losing the focus, hidden or minimised ends the press under way as a cancel.
TEST(InputRouting, AWindowThatLosesThePointerCancelsThePress) {
  for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
    InputScene scene;
    currentScene = &scene;
    pendingScene = nullptr;
    pointerDown = false;
    HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    HandleEvent(WindowEvent(ev));
    HandleEvent(Motion(20, 20));
    HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20));
    EXPECT_EQ(scene.log, (std::vector<std::string>{"down 10,10", "cancel"})) << (int)ev;
    currentScene = nullptr;
  }
}

#include <memory>

#include "Engine/Sound/RecordingSoundBackend.h"
#include "Engine/Sound/SoundHost.h"
#include "game/app/MainLoop.h"

TEST(InputRouting, CloseRequestPausesSoundAndQuits) {
  RecordingSoundBackend* backend = nullptr;
  g_soundHost.SetBackendFactory([&] {
    auto b = std::make_unique<RecordingSoundBackend>();
    backend = b.get();
    return b;
  });
  g_soundHost.CreateBackend();
  ResetQuit();
  HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(QuitRequested());
  ASSERT_NE(backend, nullptr);
  bool paused = false;
  for (const auto& call : backend->calls) paused |= call.op == "PauseAll";
  EXPECT_TRUE(paused);
  ResetQuit();
  g_soundHost.Shutdown();
  g_soundHost.SetBackendFactory(nullptr);
}
