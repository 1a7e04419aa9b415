#pragma once
// Holds every thread of the background worker until Release: the jobs posted after it wait behind
// it, as behind long decodes.
#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Worker.h"

class HeldWorker {
 public:
  HeldWorker() {
    for (int i = 0; i < kBackgroundWorkerThreads; ++i)
      jobs_.push_back(PostBackgroundJob([this] {
        while (hold_) std::this_thread::yield();
      }));
  }
  HeldWorker(const HeldWorker&) = delete;
  HeldWorker& operator=(const HeldWorker&) = delete;
  ~HeldWorker() { Release(); }

  void Release() {
    hold_ = false;
    for (BackgroundJob& job : jobs_) job.Wait();
  }

 private:
  std::atomic<bool> hold_{true};
  std::vector<BackgroundJob> jobs_;
};
