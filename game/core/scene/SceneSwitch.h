#pragma once
// The current scene, the pending one, and input dispatch to the current scene.
#include "Platform/Types.h"

class BaseScene;

extern BaseScene* currentScene;
extern BaseScene* pendingScene;
extern Vec2 pointerPos;
extern bool pointerDown;

// Makes `scene` the pending one and asks it for its opening (BaseScene::PrefetchOpening). From then
// until the switch is made, the scene on screen takes no input: a press held in it is cancelled
// (its OnTouchCancel), and presses, keys and Escape are dropped.
void SwitchScene(BaseScene* scene);
// Whether a pop-up (a scene opening over the current one) waits, before the current scene is asked
// to close, until the pictures its opening asked for are on the device: the frame loop's switch
// does, for at most kOpeningWaitFrames frames (a picture that never comes only delays it); one call
// that must switch (the tests) does not.
enum class OpeningWait { kNone, kForPictures };
constexpr int kOpeningWaitFrames = 30;
void ApplyPendingScene(OpeningWait wait = OpeningWait::kNone);
// Whether the pending scene's opening still waits for pictures on their way to the device.
bool OpeningWaitsForPictures();
// Called just before another scene becomes the current one: the application drops the taps still
// waiting in its queue, made while the leaving scene was on screen. None by default.
void SetBeforeSceneChange(void (*hook)());

// A press and what follows it (moves, the release) belong to the scene that got the press: after a
// scene change they reach no other scene. While a switch is pending none reaches the scene on
// screen either ("SCENE: press dropped while OTHER opens").
void DispatchTouchDown();
void DispatchTouchMove();
void DispatchTouchUp();
void DispatchTouchCancel();
void DispatchBack();
void DispatchKeyDown(int virtualKey);

// The window's close request: pause the sound output, then ask the loop to quit.
void OnCloseRequest();
