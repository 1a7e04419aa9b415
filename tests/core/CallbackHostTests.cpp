/*
 * Checks the callback queue that the loop drains once per frame. Each Drain runs only the oldest
 * entry, meaning both callbacks of one Append in order, or one when the second is null. An Append
 * made from inside a running callback waits for a later Drain, and a Drain while another thread
 * holds the queue's lock runs nothing. Each test begins with Clear so entries left by another test
 * cannot leak in.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/core/loop/CallbackHost.h"

namespace {
struct Recorder : CallbackHost::Callback {
  std::vector<int>* log;
  int id;
  Recorder(std::vector<int>* l, int i) : log(l), id(i) {}
  void Run() override { log->push_back(id); }
};
struct Appender : CallbackHost::Callback {
  std::vector<int>* log;
  explicit Appender(std::vector<int>* l) : log(l) {}
  void Run() override {
    log->push_back(99);
    // The new entry is queued behind the one now running, so it waits for the next Drain.
    CallbackHost::Append(new Recorder(log, 100), nullptr);  // same thread, lock held
  }
};
}  // namespace

TEST(CallbackHost, OneEntryPerFrameInOrder) {
  CallbackHost::Clear();
  std::vector<int> log;
  CallbackHost::Drain();  // empty: nothing happens
  CallbackHost::Append(new Recorder(&log, 1), new Recorder(&log, 2));
  CallbackHost::Append(new Recorder(&log, 3), nullptr);
  CallbackHost::Append(new Recorder(&log, 4), nullptr);
  CallbackHost::Drain();
  // Only the first Append's entry ran, both its callbacks in order; 3 and 4 are still queued.
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  CallbackHost::Drain();
  CallbackHost::Drain();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(CallbackHost::Size(), 0u);
}

TEST(CallbackHost, ReentrantAppendRunsOnALaterFrame) {
  CallbackHost::Clear();
  std::vector<int> log;
  CallbackHost::Append(new Appender(&log), nullptr);
  CallbackHost::Drain();
  EXPECT_EQ(log, (std::vector<int>{99}));
  CallbackHost::Drain();
  EXPECT_EQ(log, (std::vector<int>{99, 100}));
}

TEST(CallbackHost, SkipsTheFrameWhileAnotherThreadHoldsTheLock) {
  CallbackHost::Clear();
  std::vector<int> log;
  CallbackHost::Append(new Recorder(&log, 1), nullptr);
  std::atomic<bool> locked{false}, release{false};
  std::thread holder([&] {
    std::lock_guard<std::recursive_mutex> lock(CallbackHost::Lock());
    locked = true;
    while (!release) std::this_thread::yield();
  });
  while (!locked) std::this_thread::yield();
  // Drain tries the lock rather than waiting on it, so the queued entry stays for a later frame.
  CallbackHost::Drain();  // must not wait
  EXPECT_TRUE(log.empty());
  release = true;
  holder.join();
  CallbackHost::Drain();
  EXPECT_EQ(log, (std::vector<int>{1}));
}
