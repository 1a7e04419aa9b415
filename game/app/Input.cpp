/*
 * Turns SDL window events into calls on the current scene. Keys become Windows virtual-key codes,
 * looked up in the range table first and then the single-key table. Mouse presses, motion and
 * releases become touch down, move, up and cancel, with pointerPos set before each dispatch. A
 * wheel notch becomes a short press, move and cancel. g_pointerInside lets a release that arrives
 * after the pointer left the window be dropped, and the scene hook discards presses still queued
 * from the scene that is leaving.
 */
#include "game/app/Input.h"

#include <SDL.h>

#include "Platform/Log.h"
#include "game/app/MainLoop.h"
#include "game/core/scene/SceneSwitch.h"

namespace {
// Made false on a window leave and true on enter, motion or a left press. A left release is
// ignored while it is false, because the leave already cancelled that press.
bool g_pointerInside = true;

struct KeyRange {
  int sdlFirst, sdlLast, vkFirst;
};
// Ranges and single keys, SDL keycode -> Windows virtual-key code.
const KeyRange kRanges[] = {
    {SDLK_a, SDLK_z, 65},       {SDLK_0, SDLK_9, 48},   {SDLK_F1, SDLK_F12, 112}, {SDLK_KP_1, SDLK_KP_9, 97},
};
const struct {
  int sdl, vk;
} kKeys[] = {
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},         {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},    {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},    {SDLK_PAUSE, 19},    {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32},      {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34}, {SDLK_END, 35},
    {SDLK_HOME, 36},      {SDLK_LEFT, 37},       {SDLK_UP, 38},       {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},   {SDLK_DELETE, 46},   {SDLK_KP_0, 96},     {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},  {SDLK_KP_MINUS, 109},  {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111}, {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145}, {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187}, {SDLK_COMMA, 188},  {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},   {SDLK_SLASH, 191},     {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};
}  // namespace

// Ranges win over the single keys. For example, SDLK_c is two past SDLK_a, so it maps to 65 + 2 =
// 67. A key found in neither table gives 0, which HandleEvent does not dispatch.
int VirtualKeyForSdlKey(int key) {
  for (const KeyRange& r : kRanges)
    if (key >= r.sdlFirst && key <= r.sdlLast) return r.vkFirst + (key - r.sdlFirst);
  for (const auto& k : kKeys)
    if (k.sdl == key) return k.vk;
  return 0;
}

WheelGesture WheelGestureFor(int wheelY, bool flipped) {
  WheelGesture g;
  // 120 units per notch, negated first when flipped. For example, wheelY 2 unflipped gives delta
  // 240, so moveY = -100 + 240 = 140.
  int delta = (flipped ? -wheelY : wheelY) * 120;
  g.moveY = g.pressY + (float)delta;
  return g;
}

void InstallInputSceneHook() {
  SetBeforeSceneChange([] {
    // Pumping first pulls in events the system has not yet handed to SDL, so they are flushed too.
    // The flushed range covers button presses, releases and wheel turns, but not plain motion.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL);
  });
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        OnCloseRequest();
      } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        // Leaving the window cancels the press under way, so a chain is not left half drawn.
        g_pointerInside = false;
        DispatchTouchCancel();
        pointerDown = false;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                 e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        // The press under way is no longer the player's: a chain being drawn is cancelled.
        DispatchTouchCancel();
        pointerDown = false;
      } else if (e.window.event == SDL_WINDOWEVENT_ENTER) {
        g_pointerInside = true;
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The window's new size as the display has it, for scripts (a switch to full screen).
        LogDebug("Window: size %dx%d\n", e.window.data1, e.window.data2);
      }
      break;
    case SDL_KEYDOWN: {
      // Any Alt chord is skipped entirely, Escape included.
      if (e.key.keysym.mod & KMOD_ALT) break;  // system chords are not game keys
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        // Escape always goes to the back action and never reaches DispatchKeyDown as key 27,
        // although kKeys maps it.
        DispatchBack();
      } else {
        int vk = VirtualKeyForSdlKey(e.key.keysym.sym);
        if (vk) DispatchKeyDown(vk);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      g_pointerInside = true;
      pointerPos = {(float)e.motion.x, (float)e.motion.y};
      // Motion only counts as a drag while the left button is held.
      if (pointerDown) DispatchTouchMove();
      break;
    case SDL_MOUSEBUTTONDOWN:
      pointerPos = {(float)e.button.x, (float)e.button.y};
      if (e.button.button == SDL_BUTTON_LEFT) {
        g_pointerInside = true;
        DispatchTouchDown();
        pointerDown = true;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        // A right press cancels whatever the left press had started.
        DispatchTouchCancel();
        pointerDown = false;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // X11 still reports the release of a drag that left the window; the leave already cancelled it.
      if (!g_pointerInside) break;
      pointerPos = {(float)e.button.x, (float)e.button.y};
      DispatchTouchUp();
      pointerDown = false;
      break;
    case SDL_MOUSEWHEEL: {
      WheelGesture g = WheelGestureFor(e.wheel.y, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
      // A turn with no vertical part, such as a horizontal wheel, dispatches nothing.
      if (e.wheel.y == 0) break;
      // The press lands off screen at (-100, -100). It ends in a cancel rather than an up, so
      // scenes see a scroll and never a tap.
      pointerPos = {g.pressX, g.pressY};
      DispatchTouchDown();
      pointerPos.y = g.moveY;
      DispatchTouchMove();
      DispatchTouchCancel();
      break;
    }
    default:
      break;
  }
}
