#pragma once
// A second GL context sharing its objects (textures) with the window's, current on a thread of its
// own, for device work the frame thread hands over (a large texture made with its pixels). Its
// jobs run one at a time, in the order posted, with that context current; a job finishes its GL
// work (glFinish) before it returns, so what it made is whole for the window's context.
//
// After a while without jobs (a second; SetGLWorkerIdleRelease, which the renderer sets to never
// on a device's driver) the thread deletes its context and gives the software GL's memory behind
// it back; the next job makes it again there, on X11, where it can (elsewhere the context is
// kept). Besides that, the thread makes its context current as it starts and lets it go as it
// ends; the jobs make no window-system call.
#include <functional>
#include <memory>

class QueuedJob;
struct SDL_Window;

class GLJob {
 public:
  GLJob() = default;
  bool Valid() const { return state_ != nullptr; }
  // Whether it has run, or was dropped (the worker stopped before it began); false for an empty job.
  bool Finished() const;
  // Returns once Finished; never runs the job here (it needs the worker's context). Nothing for an
  // empty job.
  void Wait() const;
  // Whether it ran (false when dropped or not yet finished).
  bool Ran() const;

 private:
  explicit GLJob(std::shared_ptr<QueuedJob> state) : state_(std::move(state)) {}
  std::shared_ptr<QueuedJob> state_;
  friend GLJob PostGLJob(std::function<void()> job);
};

// Makes the worker's context beside the current one (which must be the window's, current on the
// calling thread, and stays so) and starts its thread. False, with the reason logged, where it
// cannot be had: no sharing context, a display whose library was not made thread safe, a second
// start. Then nothing is posted and the caller does the work itself.
bool StartGLWorker(SDL_Window* window);
// Ends the thread (jobs not begun are dropped) and deletes its context; call before the window's
// context goes. Nothing when none runs.
//
// A worker that meets the display lost parks for good (DisplayLost.h), its jobs dropped; neither
// the start nor the stop waits on it past that: the thread is left with its context, and the game
// ends here, on the frame thread (EndSessionIfDisplayLostElsewhere), as for any display lost.
void StopGLWorker();
bool GLWorkerRunning();
// Whether the running worker has its context now (false while it idles without one).
bool GLWorkerHoldsContext();
// How long the worker waits without jobs before it lets its context go; negative: never.
void SetGLWorkerIdleRelease(int milliseconds);
// Queues a job for the worker; an empty job (not queued) when none runs.
GLJob PostGLJob(std::function<void()> job);

// Tests: runs on the worker's thread as it starts, before it makes its context current; null for none.
void SetGLWorkerStartHook(void (*hook)());

// Whether Xlib was made safe for threads (XInitThreads) in this process; true off X11, where no
// Xlib call is made. Needs the video system started.
bool XlibThreadsReady();
