#include "Platform/GLWorker.h"

#include <GL/glx.h>
#include <SDL.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "Platform/Log.h"
#include "Platform/DisplayLost.h"
#include "Platform/X11Window.h"
#include "Platform/XlibSymbol.h"

struct GLJob::State {
  std::function<void()> work;
  std::atomic<bool> finished{false};
  std::atomic<bool> ran{false};
  std::mutex mutex;
  std::condition_variable done;

  void Finish(bool hasRun) {
    work = nullptr;  // what it holds (the pixels) goes now, not with the last handle
    {
      std::lock_guard lock(mutex);
      ran = hasRun;
      finished = true;
    }
    done.notify_all();
  }
};

bool GLJob::Finished() const { return state_ && state_->finished; }
bool GLJob::Ran() const { return state_ && state_->ran; }

void GLJob::Wait() const {
  if (!state_) return;
  std::unique_lock lock(state_->mutex);
  state_->done.wait(lock, [this] { return state_->finished.load(); });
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

  // Makes the context current on the new thread while this one waits.
  bool Start() {
    std::promise<bool> current;
    std::future<bool> made = current.get_future();
    thread_ = std::thread([this, current = std::move(current)]() mutable {
      g_self = this;
      SetDisplayLostPark(OnDisplayLostHere);
      const bool ok = SDL_GL_MakeCurrent(window_, context_) == 0;
      if (!ok) LogDebug("GLWorker: cannot make its context current (%s)\n", SDL_GetError());
      current.set_value(ok);
      if (ok) Run();
    });
    if (made.get()) return true;
    thread_.join();
    return false;
  }

  // Joins the thread, which lets its context go as it ends, then deletes the context and window.
  // A thread parked on the display lost never ends: it is left there, with what it holds.
  ~GLWorkerThread() {
    bool parked = false;
    {
      std::lock_guard lock(mutex_);
      parked = parked_;
    }
    if (parked) {
      thread_.detach();
      return;
    }
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wake_.notify_one();
      thread_.join();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }

  bool HoldsContext() const { return holdsContext_; }

  // False once the thread has parked: the caller does the work itself.
  bool Post(std::shared_ptr<GLJob::State> job) {
    {
      std::lock_guard lock(mutex_);
      if (parked_) return false;
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<GLJob::State> job;
      {
        std::unique_lock lock(mutex_);
        const auto ready = [this] { return stopping_ || !jobs_.empty(); };
        const int idleMs = g_idleReleaseMs;
        if (context_ && remaker_ && idleMs >= 0) {
          if (!wake_.wait_for(lock, std::chrono::milliseconds(idleMs), ready)) {
            lock.unlock();
            ReleaseContext();
            continue;
          }
        } else {
          wake_.wait(lock, ready);
        }
        if (stopping_) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      running_ = job;
      if (!context_ && !RemakeContext()) {
        running_ = nullptr;
        job->Finish(false);
        continue;
      }
      try {
        job->work();
      } catch (...) {
      }
      running_ = nullptr;
      job->Finish(true);
    }
    // Jobs not begun are dropped: the context they need is about to go.
    std::deque<std::shared_ptr<GLJob::State>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(jobs_);
    }
    for (const auto& job : dropped) job->Finish(false);
    if (context_) SDL_GL_MakeCurrent(window_, nullptr);
  }

  // The display lost, met here (its context let go or made again): this thread parks for good and
  // the frame thread ends the game. Nothing it holds or has queued is left for anyone to wait on.
  static void OnDisplayLostHere() {
    GLWorkerThread* self = g_self;
    if (!self) return;
    std::deque<std::shared_ptr<GLJob::State>> dropped;
    {
      std::lock_guard lock(self->mutex_);
      self->parked_ = true;
      dropped.swap(self->jobs_);
    }
    if (self->running_) self->running_->Finish(false);
    for (const auto& job : dropped) job->Finish(false);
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
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<GLJob::State>> jobs_;
  bool stopping_ = false;
  bool parked_ = false;  // under mutex_
  std::shared_ptr<GLJob::State> running_;  // the thread's own
  static thread_local GLWorkerThread* g_self;
};
thread_local GLWorkerThread* GLWorkerThread::g_self = nullptr;

// Not a static with a destructor: a process that ends without StopGLWorker must not join the
// thread or call the video system after it has gone.
GLWorkerThread* g_worker = nullptr;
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
  if (!worker->Start()) return false;  // the context and window go with it
  g_worker = worker.release();
  LogDebug("GLWorker: textures are made on a context of its own\n");
  return true;
}

void StopGLWorker() {
  delete g_worker;
  g_worker = nullptr;
}

bool GLWorkerRunning() { return g_worker != nullptr; }
bool GLWorkerHoldsContext() { return g_worker && g_worker->HoldsContext(); }
void SetGLWorkerIdleRelease(int milliseconds) { g_idleReleaseMs = milliseconds; }

GLJob PostGLJob(std::function<void()> job) {
  if (!g_worker) return {};
  auto state = std::make_shared<GLJob::State>();
  state->work = std::move(job);
  if (!g_worker->Post(state)) return {};
  return GLJob(std::move(state));
}
