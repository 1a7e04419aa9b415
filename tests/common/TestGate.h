#pragma once
// Holds a thread at a step (the save writer's, a worker's job) until the test lets it go.
#include <chrono>
#include <condition_variable>
#include <mutex>

class Gate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++reached_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void WaitReached(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return reached_ >= count; });
  }
  void Open() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Opens after `limit` unless opened before: a test that would wait forever fails instead.
  bool OpenedWithin(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool opened = changed_.wait_for(lock, limit, [&] { return open_; });
    open_ = true;
    changed_.notify_all();
    return opened;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int reached_ = 0;
  bool open_ = false;
};
