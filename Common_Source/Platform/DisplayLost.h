#pragma once
// The X display lost under the game, and who makes the session's end then. Apart from Window.h,
// which names a type Window as the X headers do, so GL and X code can include it.
struct SDL_Window;

// Calls `handler` once when the X display is lost: the connection to it (the server went away),
// or a refused request that means `window` is gone (destroyed by another client), which Xlib would
// end the process on. The calling thread (the main one) owns the session: met there, `handler`
// runs from inside the call where Xlib finds it, with `why` for the log; once it returns the
// process ends with status 1, at once (_exit: no static destructor runs while the audio and GL
// threads go on). Met on another thread, the loss is only recorded and that thread parks for good;
// the main thread makes the end at its next X call or frame (EndSessionIfDisplayLostElsewhere).
// Any other refused request (about another window, a library's request) is logged, the first ten,
// and the game goes on. Needs the video system started; nothing on other video drivers. False
// when no handler could be set.
bool SetDisplayLostHandler(void (*handler)(const char* why), SDL_Window* window);
// The same for the connection lost before there is a window (the game's start): set before the
// video system opens the display, it ends the game as SetDisplayLostHandler's does (`handler`, then
// status 1), where the GL driver making the window would meet the dead connection unguarded. Only
// the connection: refused requests are watched once the window is there. False without libX11.
bool WatchDisplayFromStart(void (*handler)(const char* why));
// On the main thread, once a frame: makes the end when another thread met the display lost.
void EndSessionIfDisplayLostElsewhere();
// What the calling thread does before it parks on a display lost (lets go of what others wait
// on); set by the thread for itself.
void SetDisplayLostPark(void (*onPark)());
// Whether an X protocol error means the game's window is gone: a window or drawable error about
// it (any, when its id `gameWindow` is 0: unknown), GLX's drawable errors about it, or GLX's
// current drawable gone where it is the game's window (`currentDrawable`, the drawable current on
// the thread that met the error; 0 unknown). `glxFirstError` is GLX's first error code, -1
// without GLX.
bool XErrorMeansWindowGone(int errorCode, unsigned long resource, unsigned long gameWindow, int glxFirstError,
                           unsigned long currentDrawable = 0);
