#pragma once
// The platform's workers' one queue (the background worker's, the GL worker's): its threads and the
// jobs posted for them, which they take one at a time each, in the order posted. What a thread does
// with a job it takes, and before its first and after its last, is the worker's.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A job, shared by the queue and the handles its poster keeps (BackgroundJob, GLJob). It runs at
// most once, on whichever thread claims it first, or is dropped unrun.
class QueuedJob {
 public:
  explicit QueuedJob(std::function<void()> work) : work_(std::move(work)) {}
  // True for the one thread that takes the job while it is still queued.
  bool Claim();
  // Runs the job claimed here. One that throws has run all the same, as a task whose future nobody
  // reads.
  void Run();
  // Finishes the job unrun: still queued, or met by the display lost as it runs on this thread.
  void Drop();
  // Run or dropped.
  bool Finished() const { return stage_ >= kRan; }
  bool Ran() const { return stage_ == kRan; }
  // Returns once it is Finished.
  void WaitFinished();

 private:
  enum Stage { kQueued, kRunning, kRan, kDropped };
  void Finish(Stage stage);

  std::function<void()> work_;
  std::atomic<int> stage_{kQueued};
  std::mutex mutex_;
  std::condition_variable finished_;
};

class JobQueue {
 public:
  using Job = std::shared_ptr<QueuedJob>;
  // Whether the thread runs a job whose every handle was let go before it took it (nobody reads
  // what it makes) or passes over it.
  enum class LetGo { kRun, kPassOver };

  explicit JobQueue(LetGo letGo) : letGo_(letGo) {}
  // Stops, unless Abandoned.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // Starts `threads` threads, each running `body`, which takes the jobs (Take) until it gets none.
  void Start(std::function<void()> body, int threads = 1);
  // Queues a job; false once closed (stopping, or closed by the worker).
  bool Post(Job job);
  // For a thread: the next job, claimed for it, waiting for one; null once closed, or after
  // `within` without one (Closed tells the two apart).
  Job Take(std::optional<std::chrono::milliseconds> within = std::nullopt);
  // Closes the queue: nothing more is posted or taken. Returns the jobs queued, which were not begun.
  std::deque<Job> Close();
  bool Closed() const;
  // Closes the queue, lets go of the jobs queued and waits for the jobs the threads run and for the
  // threads' end. A job let go of so runs only where a handle of it is waited on (BackgroundJob).
  void Stop();
  // Closes the queue and leaves threads that never end (parked for good) to themselves.
  void Abandon();

 private:
  const LetGo letGo_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a job queued, or the queue closed
  std::deque<Job> jobs_;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};
