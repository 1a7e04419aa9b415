#pragma once
// One background thread for work the frame thread must not wait for (decoding pictures and
// sounds ahead of the frame that needs them). Jobs run one at a time, in the order posted, and
// touch only what they were given: no GL, no game state.
#include <functional>
#include <future>

// Posts a job; its future is ready once it has run. The thread starts with the first job.
std::future<void> PostBackgroundJob(std::function<void()> job);
// Whether the job behind `done` has run (false for an empty future).
bool JobFinished(const std::future<void>& done);
