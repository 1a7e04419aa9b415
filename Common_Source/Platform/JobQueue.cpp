#include "Platform/JobQueue.h"

#include <utility>

bool QueuedJob::Claim() {
  int queued = kQueued;
  return stage_.compare_exchange_strong(queued, kRunning);
}

void QueuedJob::Run() {
  {
    // What it holds goes as it ends, not with the last handle.
    const std::function<void()> work = std::exchange(work_, nullptr);
    try {
      work();
    } catch (...) {
    }
  }
  Finish(kRan);
}

void QueuedJob::Drop() {
  work_ = nullptr;  // empty already where its call is under way
  Finish(kDropped);
}

void QueuedJob::WaitFinished() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return Finished(); });
}

void QueuedJob::Finish(Stage stage) {
  {
    std::lock_guard lock(mutex_);
    stage_ = stage;
  }
  finished_.notify_all();
}

JobQueue::~JobQueue() { Stop(); }

void JobQueue::Start(std::function<void()> body, int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back(body);
}

bool JobQueue::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

JobQueue::Job JobQueue::Take(std::optional<std::chrono::milliseconds> within) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      const auto ready = [this] { return closed_ || !jobs_.empty(); };
      if (!within)
        wake_.wait(lock, ready);
      else if (!wake_.wait_for(lock, *within, ready))
        return nullptr;
      if (closed_) return nullptr;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The queue's the only handle left: its poster let it go, and nobody takes what it makes.
    if (letGo_ == LetGo::kPassOver && job.use_count() == 1) continue;
    if (job->Claim()) return job;  // else the thread that needed it ran it
  }
}

std::deque<JobQueue::Job> JobQueue::Close() {
  std::deque<Job> queued;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queued.swap(jobs_);
  }
  wake_.notify_all();
  return queued;
}

bool JobQueue::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void JobQueue::Stop() {
  Close();  // what the jobs let go hold goes before the wait
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void JobQueue::Abandon() {
  Close();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.detach();
}
