// The background worker: a job the frame needs before the worker reaches it is run by the frame
// thread at once, not after the jobs queued ahead of it; a job the worker is running is waited for;
// each job runs once; two run side by side.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "Platform/Worker.h"
#include "../common/TestGate.h"


TEST(Worker, AJobNeededBeforeTheWorkerReachesItRunsOnTheWaitingThread) {
  Gate busy;  // long decodes ahead in the queue, one on each of the worker's threads
  BackgroundJob ahead = PostBackgroundJob([&] { busy.Pass(); });
  BackgroundJob alsoAhead = PostBackgroundJob([&] { busy.Pass(); });
  busy.WaitReached(2);
  std::atomic<bool> watchdogFired{false};
  std::thread watchdog([&] { watchdogFired = !busy.OpenedWithin(std::chrono::seconds(60)); });

  std::atomic<int> runs{0};
  std::thread::id ranOn;
  bool aheadDoneFirst = true;
  BackgroundJob needed = PostBackgroundJob([&] {
    ++runs;
    ranOn = std::this_thread::get_id();
    aheadDoneFirst = ahead.Finished();
  });
  EXPECT_FALSE(needed.Finished());
  needed.Wait();  // the worker is still held by the job ahead
  EXPECT_TRUE(needed.Finished());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(aheadDoneFirst);
  EXPECT_FALSE(ahead.Finished());

  busy.Open();
  ahead.Wait();  // running on the worker: waited for, not run again
  alsoAhead.Wait();
  EXPECT_TRUE(ahead.Finished());
  watchdog.join();
  EXPECT_FALSE(watchdogFired) << "the needed job waited for the one ahead";

  // The worker passes over the job the waiting thread ran.
  BackgroundJob after = PostBackgroundJob([] {});
  while (!after.Finished()) std::this_thread::yield();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(BackgroundJob().Finished());
  BackgroundJob().Wait();  // an empty job: nothing
}

// Two jobs run side by side: one that waits for a later one ends (a worker of one thread would
// hold the later one behind it until the wait gives up).
TEST(Worker, TwoJobsRunSideBySide) {
  Gate later;
  std::atomic<bool> opened{false};
  BackgroundJob first = PostBackgroundJob([&] { opened = later.OpenedWithin(std::chrono::seconds(30)); });
  BackgroundJob second = PostBackgroundJob([&] { later.Open(); });
  while (!first.Finished()) std::this_thread::yield();  // a Wait here would run it on this thread
  EXPECT_TRUE(opened);
  second.Wait();
}

// With both threads held, the jobs behind wait; a thread let go runs them in the order posted.
TEST(Worker, JobsTheWorkerReachesRunThereInTheOrderPosted) {
  Gate one, two;
  BackgroundJob held1 = PostBackgroundJob([&] { one.Pass(); });
  BackgroundJob held2 = PostBackgroundJob([&] { two.Pass(); });
  one.WaitReached(1);
  two.WaitReached(1);
  std::mutex mutex;
  std::vector<int> order;
  std::vector<BackgroundJob> jobs;
  for (int i = 0; i < 20; ++i)
    jobs.push_back(PostBackgroundJob([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    }));
  EXPECT_FALSE(jobs.front().Finished());  // both threads are held
  two.Open();
  while (!jobs.back().Finished()) std::this_thread::yield();
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[(size_t)i], i);
  }
  one.Open();
  held1.Wait();
  held2.Wait();
}

// A job let go (every handle gone) before the worker reaches it is dropped, not run.
TEST(Worker, JobsLetGoAreDropped) {
  Gate busy;
  BackgroundJob ahead = PostBackgroundJob([&] { busy.Pass(); });
  BackgroundJob alsoAhead = PostBackgroundJob([&] { busy.Pass(); });
  busy.WaitReached(2);
  auto runs = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 8; ++i) PostBackgroundJob([runs] { ++*runs; });
  BackgroundJob kept = PostBackgroundJob([runs] { ++*runs; });
  busy.Open();
  while (!kept.Finished()) std::this_thread::yield();
  EXPECT_EQ(*runs, 1) << "only the job still held ran";
  // The gate's jobs leave it before it goes with this test.
  ahead.Wait();
  alsoAhead.Wait();
}

// At exit the jobs running end, and the ones queued behind them, held or let go, never start: the
// process does not wait for them. The running jobs end as the queue is dropped (a queued job's
// work opens their gate when it goes; at the latest after ten seconds, where nothing is dropped).
// A handler that runs after the worker is gone counts what ran.
std::atomic<int> g_ranAtExit{0};
void SayHowManyRan() { fprintf(stderr, "queued jobs run: %d\n", g_ranAtExit.load()); }
struct OpensWhenGone {
  std::shared_ptr<Gate> gate;
  ~OpensWhenGone() {
    if (gate) gate->Open();
  }
};

TEST(WorkerAtExit, TheQueueBehindTheRunningJobsIsNotRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own, its worker new
  EXPECT_EXIT(
      {
        std::atexit(SayHowManyRan);  // before the worker is made: runs after it is destroyed
        auto gate = std::make_shared<Gate>();
        static std::vector<BackgroundJob> held;
        static std::atomic<int> running{0};
        for (int thread = 0; thread < 2; ++thread)
          held.push_back(PostBackgroundJob([gate] {
            ++running;
            gate->OpenedWithin(std::chrono::seconds(10));
          }));
        while (running < 2) std::this_thread::yield();  // both threads are held
        for (int i = 0; i < 8; ++i) {
          auto opener = std::make_shared<OpensWhenGone>();
          opener->gate = gate;
          BackgroundJob job = PostBackgroundJob([opener] { ++g_ranAtExit; });
          if (i % 2) held.push_back(job);
        }
        exit(0);
      },
      ::testing::ExitedWithCode(0), "queued jobs run: 0\n");
}
