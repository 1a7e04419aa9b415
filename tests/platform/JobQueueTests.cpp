// The workers' one queue: a job let go before the thread takes it is passed over or run as the
// worker asks; a stop while jobs wait waits for the one running and lets the queued go unbegun,
// each still there for its handles; a closed queue takes no more.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Platform/JobQueue.h"
#include "../common/TestGate.h"

namespace {
JobQueue::Job NewJob(std::shared_ptr<int> runs) {
  return std::make_shared<QueuedJob>([runs] { ++*runs; });
}
}  // namespace

// Taken on the test's own thread: the queue's thread is never started.
TEST(JobQueue, AJobLetGoIsPassedOverOrRunAsTheWorkerAsks) {
  struct Case {
    JobQueue::LetGo letGo;
    int letGoRuns;
  };
  for (const Case c : {Case{JobQueue::LetGo::kPassOver, 0}, Case{JobQueue::LetGo::kRun, 1}}) {
    JobQueue queue(c.letGo);
    auto letGoRuns = std::make_shared<int>(0);
    ASSERT_TRUE(queue.Post(NewJob(letGoRuns)));
    JobQueue::Job kept = NewJob(std::make_shared<int>(0));
    ASSERT_TRUE(queue.Post(kept));
    JobQueue::Job first = queue.Take();
    ASSERT_NE(first, nullptr);
    first->Run();
    EXPECT_EQ(*letGoRuns, c.letGoRuns);
    if (first != kept) {
      EXPECT_EQ(queue.Take(), kept);
    }
    EXPECT_FALSE(kept->Claim()) << "claimed for the thread as it was taken";
    // The queue empty, a limited wait ends with no job and the queue still open.
    EXPECT_EQ(queue.Take(std::chrono::milliseconds(0)), nullptr);
    EXPECT_FALSE(queue.Closed());
  }
}

TEST(JobQueue, AStopWhileJobsWaitEndsTheRunningOneAndBeginsNoOther) {
  JobQueue queue(JobQueue::LetGo::kRun);
  queue.Start([&] {
    while (JobQueue::Job job = queue.Take()) job->Run();
  });
  Gate busy;
  auto running = std::make_shared<QueuedJob>([&] { busy.Pass(); });
  ASSERT_TRUE(queue.Post(running));
  busy.WaitReached(1);
  auto runs = std::make_shared<int>(0);
  JobQueue::Job held = NewJob(runs);
  ASSERT_TRUE(queue.Post(held));
  ASSERT_TRUE(queue.Post(NewJob(runs)));

  std::deque<JobQueue::Job> unbegun = queue.Close();
  ASSERT_EQ(unbegun.size(), 2u);
  EXPECT_EQ(unbegun.front(), held);
  unbegun.back()->Drop();  // as the GL worker drops what it has not begun
  EXPECT_TRUE(unbegun.back()->Finished());
  EXPECT_FALSE(unbegun.back()->Ran());
  EXPECT_FALSE(queue.Post(NewJob(runs)));
  unbegun.clear();

  busy.Open();
  queue.Stop();
  EXPECT_TRUE(running->Ran()) << "the stop waited for the job running";
  EXPECT_EQ(*runs, 0);
  EXPECT_EQ(runs.use_count(), 2) << "what the dropped jobs held went with them";
  // The job held is the handle's to run (as a background job's Wait does).
  ASSERT_TRUE(held->Claim());
  held->Run();
  EXPECT_EQ(*runs, 1);
}
