#include "Platform/Worker.h"

#include "Platform/JobQueue.h"

namespace {
// At exit the jobs running are waited for, the queue behind them is not: a job still queued runs
// only where someone waits for it (Wait runs it there).
class Worker {
 public:
  Worker() {
    queue_.Start(
        [this] {
          while (JobQueue::Job job = queue_.Take()) job->Run();
        },
        kBackgroundWorkerThreads);
  }
  void Post(JobQueue::Job job) { queue_.Post(std::move(job)); }

 private:
  JobQueue queue_{JobQueue::LetGo::kPassOver};
};

// Made with the first job, and its threads with it.
Worker& TheWorker() {
  static Worker worker;
  return worker;
}
}  // namespace

bool BackgroundJob::Finished() const { return state_ && state_->Finished(); }

void BackgroundJob::Wait() {
  if (!state_) return;
  if (state_->Claim())
    state_->Run();
  else
    state_->WaitFinished();
}

BackgroundJob PostBackgroundJob(std::function<void()> job) {
  auto state = std::make_shared<QueuedJob>(std::move(job));
  TheWorker().Post(state);
  return BackgroundJob(std::move(state));
}
