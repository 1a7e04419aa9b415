#pragma once
// Hand-over queue for work finished elsewhere: the frame runs at most one entry per frame and
// never waits for the lock.
#include <deque>
#include <memory>
#include <mutex>

class CallbackHost {
 public:
  class Callback {
   public:
    virtual ~Callback() = default;
    virtual void Run() = 0;
  };
  struct CallbackPair {
    Callback* first = nullptr;
    Callback* second = nullptr;
  };

  // Runs the front entry (first, then second), deletes both and pops it. Skips the frame when the
  // lock is held elsewhere. An entry's Run may append on this thread (the lock is recursive).
  static void Drain();
  static void PopFront();
  // Producer side: appends under the lock. Takes ownership of both objects (either may be null).
  static void Append(Callback* first, Callback* second);
  static size_t Size();
  static bool Busy();
  static std::recursive_mutex& Lock();
  static void Clear();
};
