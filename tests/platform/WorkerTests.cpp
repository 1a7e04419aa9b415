// The background worker: a job the frame needs before the worker reaches it is run by the frame
// thread at once, not after the jobs queued ahead of it; a job the worker is running is waited for;
// each job runs once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Worker.h"
#include "../common/TestGate.h"


TEST(Worker, AJobNeededBeforeTheWorkerReachesItRunsOnTheWaitingThread) {
  Gate busy;  // a long decode ahead in the queue
  BackgroundJob ahead = PostBackgroundJob([&] { busy.Pass(); });
  busy.WaitReached(1);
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

TEST(Worker, JobsTheWorkerReachesRunThereInTheOrderPosted) {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<BackgroundJob> jobs;
  for (int i = 0; i < 20; ++i)
    jobs.push_back(PostBackgroundJob([&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    }));
  while (!jobs.back().Finished()) std::this_thread::yield();
  std::lock_guard lock(mutex);
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[(size_t)i], i);
}
