#include "Platform/GLWorker.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "Platform/Log.h"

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
class GLWorkerThread {
 public:
  GLWorkerThread(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

  // Makes the context current on the new thread while this one waits (the only display calls the
  // thread makes, besides letting it go in Stop).
  bool Start() {
    std::promise<bool> current;
    std::future<bool> made = current.get_future();
    thread_ = std::thread([this, current = std::move(current)]() mutable {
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
  ~GLWorkerThread() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wake_.notify_one();
      thread_.join();
    }
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }

  void Post(std::shared_ptr<GLJob::State> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<GLJob::State> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      try {
        job->work();
      } catch (...) {
      }
      job->Finish(true);
    }
    // Jobs not begun are dropped: the context they need is about to go.
    std::deque<std::shared_ptr<GLJob::State>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(jobs_);
    }
    for (const auto& job : dropped) job->Finish(false);
    SDL_GL_MakeCurrent(window_, nullptr);
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<GLJob::State>> jobs_;
  bool stopping_ = false;
};

// Not a static with a destructor: a process that ends without StopGLWorker must not join the
// thread or call the video system after it has gone.
GLWorkerThread* g_worker = nullptr;
}  // namespace

bool XlibThreadsReady() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || strcmp(driver, "x11") != 0) return true;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return false;
  // Set by XInitThreads (which Xlib 1.8 and later calls itself as it is loaded), null before.
  void* const* lock = static_cast<void* const*>(dlsym(xlib, "_Xglobal_lock"));
  const bool ready = lock && *lock;
  dlclose(xlib);  // still held by SDL
  return ready;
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
  auto worker = std::make_unique<GLWorkerThread>(hidden, context);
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

GLJob PostGLJob(std::function<void()> job) {
  if (!g_worker) return {};
  auto state = std::make_shared<GLJob::State>();
  state->work = std::move(job);
  g_worker->Post(state);
  return GLJob(std::move(state));
}
