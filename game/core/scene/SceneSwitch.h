#pragma once
// The current scene, the pending one, and input dispatch to the current scene.
#include "Platform/Types.h"

class BaseScene;

extern BaseScene* currentScene;
extern BaseScene* pendingScene;
extern Vec2 pointerPos;
extern bool pointerDown;

void SwitchScene(BaseScene* scene);
void ApplyPendingScene();

void DispatchTouchDown();
void DispatchTouchMove();
void DispatchTouchUp();
void DispatchTouchCancel();
void DispatchBack();
void DispatchKeyDown(int virtualKey);

// The window's close request: pause the sound output, then ask the loop to quit.
void OnCloseRequest();
