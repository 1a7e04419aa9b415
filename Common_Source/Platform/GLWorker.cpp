#include "Platform/GLWorker.h"

#include <GL/glx.h>
#include <SDL.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/Log.h"
#include "Platform/DisplayLost.h"
#include "Platform/JobQueue.h"
#include "Platform/X11Window.h"
#include "Platform/XlibSymbol.h"

bool GLJob::Finished() const { return state_ && state_->Finished(); }
bool GLJob::Ran() const { return state_ && state_->Ran(); }

void GLJob::Wait() const {
  if (state_) state_->WaitFinished();
}

namespace {
// What the thread needs to make its context again by itself after letting it go while idle: the
// window context to share with and its configuration, on X11 (GLX). Off X11 it keeps its first.
struct ContextRemaker {
  Display* display = nullptr;
  GLXFBConfig config = nullptr;
  GLXContext shared = nullptr;
  PFNGLXCREATENEWCONTEXTPROC createNewContext = nullptr;

  // Read on the frame thread beside the window context, current there.
  bool Prepare(SDL_Window* hidden, SDL_GLContext windowContext) {
    const X11WindowIds ids = X11WindowOf(hidden);
    if (!ids.display) return false;
    auto query = reinterpret_cast<PFNGLXQUERYCONTEXTPROC>(SDL_GL_GetProcAddress("glXQueryContext"));
    auto choose = reinterpret_cast<PFNGLXCHOOSEFBCONFIGPROC>(SDL_GL_GetProcAddress("glXChooseFBConfig"));
    createNewContext = reinterpret_cast<PFNGLXCREATENEWCONTEXTPROC>(SDL_GL_GetProcAddress("glXCreateNewContext"));
    auto xFree = XlibFunction<int(void* data)>("XFree");
    if (!query || !choose || !createNewContext || !xFree) return false;
    display = static_cast<Display*>(ids.display);
    shared = static_cast<GLXContext>(windowContext);
    int id = 0, screen = 0;
    if (query(display, shared, GLX_FBCONFIG_ID, &id) != Success || query(display, shared, GLX_SCREEN, &screen) != Success)
      return false;
    const int wanted[] = {GLX_FBCONFIG_ID, id, None};
    int count = 0;
    GLXFBConfig* configs = choose(display, screen, wanted, &count);
    if (configs && count > 0) config = configs[0];  // owned by the display; the list alone is freed
    if (configs) xFree(configs);
    return config != nullptr;
  }

  SDL_GLContext Make() const {
    return static_cast<SDL_GLContext>(createNewContext(display, config, GLX_RGBA_TYPE, shared, True));
  }
};

std::atomic<int> g_idleReleaseMs{1000};

class GLWorkerThread {
 public:
  GLWorkerThread(SDL_Window* window, SDL_GLContext context, std::optional<ContextRemaker> remaker)
      : window_(window), context_(context), remaker_(remaker) {}

  // How the thread stands, as the frame thread waits on it.
  enum class Phase { kStarting, kRunning, kStartFailed, kParked, kEnded };

  // Makes the context current on the new thread while this one waits: kRunning, kStartFailed (the
  // thread has ended; the context and window go with this object) or kParked (the thread met the
  // display lost: it keeps this object and what it holds, and the frame thread makes the end).
  Phase Start() {
    queue_.Start([this] {
      g_self = this;
      SetDisplayLostPark(OnDisplayLostHere);
      if (g_startHook) g_startHook();
      const bool ok = SDL_GL_MakeCurrent(window_, context_) == 0;
      if (!ok) LogDebug("GLWorker: cannot make its context current (%s)\n", SDL_GetError());
      SetPhase(ok ? Phase::kRunning : Phase::kStartFailed);
      if (!ok) return;
      Run();
      SetPhase(Phase::kEnded);
    });
    const Phase phase = WaitWhile(Phase::kStarting);
    if (phase == Phase::kParked)
      queue_.Abandon();
    else if (phase != Phase::kRunning)
      queue_.Stop();
    return phase;
  }

  // Ends the thread (jobs not begun are dropped), which lets its context go as it ends, then
  // deletes the context and window: true. A thread that parks on the display lost, before or while
  // this waits, never ends: it is left there with this object and what it holds, and false says so.
  bool Stop() {
    // Jobs not begun are dropped: the context they need is about to go.
    for (const JobQueue::Job& job : queue_.Close()) job->Drop();
    if (WaitWhile(Phase::kRunning) == Phase::kParked) {
      queue_.Abandon();
      return false;
    }
    queue_.Stop();
    return true;
  }

  // After Stop, or a start that failed.
  ~GLWorkerThread() {
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }

  static void SetStartHook(void (*hook)()) { g_startHook = hook; }

  bool HoldsContext() const { return holdsContext_; }

  // False once the thread has parked: the caller does the work itself.
  bool Post(JobQueue::Job job) { return queue_.Post(std::move(job)); }

 private:
  void Run() {
    for (;;) {
      const int idleMs = g_idleReleaseMs;
      std::optional<std::chrono::milliseconds> idleLimit;
      if (context_ && remaker_ && idleMs >= 0) idleLimit = std::chrono::milliseconds(idleMs);
      JobQueue::Job job = queue_.Take(idleLimit);
      if (!job) {
        if (queue_.Closed()) break;
        ReleaseContext();
        continue;
      }
      running_ = job;
      if (!context_ && !RemakeContext()) {
        running_ = nullptr;
        job->Drop();
        continue;
      }
      job->Run();
      running_ = nullptr;
    }
    if (context_) SDL_GL_MakeCurrent(window_, nullptr);
  }

  // The display lost, met here (as it starts, its context let go or made again, a job's call):
  // this thread parks for good and the frame thread ends the game. Nothing it holds or has queued
  // is left for anyone to wait on: the jobs are dropped, and the frame thread waiting for its start
  // or its end hears that it parked.
  static void OnDisplayLostHere() {
    GLWorkerThread* self = g_self;
    if (!self) return;
    std::deque<JobQueue::Job> dropped = self->queue_.Close();
    if (self->running_) self->running_->Drop();
    for (const JobQueue::Job& job : dropped) job->Drop();
    self->SetPhase(Phase::kParked);  // the last it touches of itself
  }

  void SetPhase(Phase phase) {
    std::lock_guard lock(phaseMutex_);
    phase_ = phase;
    phaseChanged_.notify_all();
  }

  Phase WaitWhile(Phase phase) {
    std::unique_lock lock(phaseMutex_);
    phaseChanged_.wait(lock, [&] { return phase_ != phase; });
    return phase_;
  }

  // Idle: the context and the software GL's memory behind it go, made again here, off the frame
  // thread, by the next job.
  void ReleaseContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    holdsContext_ = false;
    malloc_trim(0);
  }

  bool RemakeContext() {
    SDL_GLContext made = remaker_->Make();
    if (made && SDL_GL_MakeCurrent(window_, made) == 0) {
      context_ = made;
      holdsContext_ = true;
      return true;
    }
    LogDebug("GLWorker: cannot make its context again (%s); a job is dropped\n", SDL_GetError());
    if (made) SDL_GL_DeleteContext(made);
    return false;
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  const std::optional<ContextRemaker> remaker_;
  std::atomic<bool> holdsContext_{true};
  JobQueue queue_{JobQueue::LetGo::kRun};
  std::mutex phaseMutex_;
  std::condition_variable phaseChanged_;
  Phase phase_ = Phase::kStarting;
  JobQueue::Job running_;  // the thread's own
  static thread_local GLWorkerThread* g_self;
  static void (*g_startHook)();
};
thread_local GLWorkerThread* GLWorkerThread::g_self = nullptr;
void (*GLWorkerThread::g_startHook)() = nullptr;

// Not a static with a destructor: a process that ends without StopGLWorker must not join the
// thread or call the video system after it has gone.
// Atomic: a job may post from the worker thread while the frame thread stops it.
std::atomic<GLWorkerThread*> g_worker{nullptr};
}  // namespace

bool XlibThreadsReady() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || strcmp(driver, "x11") != 0) return true;
  // Set by XInitThreads (which Xlib 1.8 and later calls itself as it is loaded), null before.
  void* const* lock = static_cast<void* const*>(XlibSymbol("_Xglobal_lock"));
  return lock && *lock;
}

bool StartGLWorker(SDL_Window* window) {
  if (g_worker || !window) return false;
  SDL_GLContext shared = SDL_GL_GetCurrentContext();
  if (!shared) return false;
  if (!XlibThreadsReady()) {
    LogDebug("GLWorker: Xlib is not safe for threads; textures are made on the frame thread\n");
    return false;
  }
  // A window of its own, never shown: the context needs a drawable, and the game's window stays
  // the frame thread's alone.
  SDL_Window* hidden = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!hidden) {
    LogDebug("GLWorker: no window for its context (%s); textures are made on the frame thread\n", SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext context = SDL_GL_CreateContext(hidden);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (!context) LogDebug("GLWorker: no context sharing the window's (%s); textures are made on the frame thread\n", SDL_GetError());
  // SDL made the new context current here: the window's goes back.
  if (SDL_GL_MakeCurrent(window, shared) != 0) {
    LogDebug("GLWorker: cannot make the window's context current again (%s)\n", SDL_GetError());
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(hidden);
    return false;
  }
  if (!context) {
    SDL_DestroyWindow(hidden);
    return false;
  }
  std::optional<ContextRemaker> remaker{ContextRemaker{}};
  if (!remaker->Prepare(hidden, shared)) remaker.reset();
  auto worker = std::make_unique<GLWorkerThread>(hidden, context, remaker);
  switch (worker->Start()) {
    case GLWorkerThread::Phase::kRunning:
      g_worker = worker.release();
      LogDebug("GLWorker: textures are made on a context of its own\n");
      return true;
    case GLWorkerThread::Phase::kParked:
      worker.release();  // the parked thread's
      EndSessionIfDisplayLostElsewhere();
      return false;
    default:
      return false;  // the context and window go with it
  }
}

void StopGLWorker() {
  GLWorkerThread* worker = g_worker.exchange(nullptr);
  if (!worker) return;
  if (worker->Stop()) {
    delete worker;
    return;
  }
  // Parked, with the object: the display is lost, and the game ends here as anywhere else.
  EndSessionIfDisplayLostElsewhere();
}

void SetGLWorkerStartHook(void (*hook)()) { GLWorkerThread::SetStartHook(hook); }

bool GLWorkerRunning() { return g_worker != nullptr; }
bool GLWorkerHoldsContext() {
  GLWorkerThread* worker = g_worker;
  return worker && worker->HoldsContext();
}
void SetGLWorkerIdleRelease(int milliseconds) { g_idleReleaseMs = milliseconds; }

GLJob PostGLJob(std::function<void()> job) {
  GLWorkerThread* worker = g_worker;
  if (!worker) return {};
  auto state = std::make_shared<QueuedJob>(std::move(job));
  if (!worker->Post(state)) return {};
  return GLJob(std::move(state));
}
