#pragma once
// Two background threads for work the frame thread must not wait for (decoding pictures and
// sounds ahead of the frame that needs them). The worker starts jobs in the order posted, two at a
// time at most; a job touches only what it was given (no GL, no game state), so jobs run side by
// side, and a job the frame needs before the worker has reached it is run by the frame thread
// itself (Wait), never queued behind the others.
#include <functional>
#include <memory>

class QueuedJob;

class BackgroundJob {
 public:
  BackgroundJob() = default;
  // Whether it has run (false for an empty job).
  bool Finished() const;
  // Returns once it has run: a job the worker has not started is run here and now; one it is
  // running is waited for. Nothing for an empty job.
  void Wait();
  bool Valid() const { return state_ != nullptr; }

 private:
  explicit BackgroundJob(std::shared_ptr<QueuedJob> state) : state_(std::move(state)) {}
  std::shared_ptr<QueuedJob> state_;
  friend BackgroundJob PostBackgroundJob(std::function<void()> job);
};

// The worker's threads: a pop-up's pictures, decoded after the tap that opens it, come in about
// half the time with two.
constexpr int kBackgroundWorkerThreads = 2;

// Posts a job to the worker. The threads start with the first job. A job whose every handle is
// gone before the worker reaches it is dropped, never run; at exit the jobs the worker runs are
// waited for, and the ones queued behind them are dropped.
BackgroundJob PostBackgroundJob(std::function<void()> job);
