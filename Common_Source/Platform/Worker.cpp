#include "Platform/Worker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct BackgroundJob::State {
  enum Stage { kQueued, kRunning, kFinished };
  std::function<void()> work;
  std::atomic<int> stage{kQueued};
  std::mutex mutex;
  std::condition_variable finished;

  // True for the one thread that takes the job while it is still queued.
  bool Claim() {
    int queued = kQueued;
    return stage.compare_exchange_strong(queued, kRunning);
  }
  void Run() {
    // A job that throws has run all the same, as a task whose future nobody reads.
    try {
      work();
    } catch (...) {
    }
    work = nullptr;  // what it holds goes now, not with the last handle
    {
      std::lock_guard lock(mutex);
      stage = kFinished;
    }
    finished.notify_all();
  }
};

namespace {
class Worker {
 public:
  // At exit the job running is waited for, the queue behind it is not: a job still queued runs
  // only where someone waits for it (Wait runs it there).
  ~Worker() {
    std::deque<std::shared_ptr<BackgroundJob::State>> dropped;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      dropped.swap(jobs_);
    }
    dropped.clear();  // what the jobs let go hold goes before the wait
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void Post(std::shared_ptr<BackgroundJob::State> job) {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<BackgroundJob::State> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // The queue's the only handle left: its caller let it go, and nobody takes what it makes.
      if (job.use_count() == 1) continue;
      if (job->Claim()) job->Run();  // else the thread that needed it ran it
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<BackgroundJob::State>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}
}  // namespace

bool BackgroundJob::Finished() const { return state_ && state_->stage == State::kFinished; }

void BackgroundJob::Wait() {
  if (!state_) return;
  if (state_->Claim()) {
    state_->Run();
    return;
  }
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [this] { return state_->stage == State::kFinished; });
}

BackgroundJob PostBackgroundJob(std::function<void()> job) {
  auto state = std::make_shared<BackgroundJob::State>();
  state->work = std::move(job);
  TheWorker().Post(state);
  return BackgroundJob(std::move(state));
}
