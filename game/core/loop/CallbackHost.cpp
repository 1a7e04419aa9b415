/*
 * A process-wide queue of callback pairs, guarded by one recursive mutex that is held while each
 * entry runs. Producers Append under the lock. Drain runs at most the front entry per call, then
 * deletes both objects and pops the entry.
 */
#include "game/core/loop/CallbackHost.h"

namespace {
std::deque<CallbackHost::CallbackPair>& Queue() {
  static std::deque<CallbackHost::CallbackPair> queue;
  return queue;
}
bool g_busy = false;
}  // namespace

std::recursive_mutex& CallbackHost::Lock() {
  static std::recursive_mutex lock;
  return lock;
}

void CallbackHost::Drain() {
  std::unique_lock<std::recursive_mutex> lock(Lock(), std::try_to_lock);
  if (!lock.owns_lock() || g_busy) return;  // held elsewhere, or a Run re-entered Drain
  g_busy = true;
  if (!Queue().empty()) {
    // The entry stays at the front until both callbacks have run. An Append made during Run goes
    // to the back, so the entry popped afterwards is still this one.
    CallbackPair pair = Queue().front();
    if (pair.first) pair.first->Run();
    if (pair.second) pair.second->Run();
    delete pair.first;
    delete pair.second;
    PopFront();
  }
  g_busy = false;
}

void CallbackHost::PopFront() {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  if (!Queue().empty()) Queue().pop_front();
}

void CallbackHost::Append(Callback* first, Callback* second) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Queue().push_back({first, second});
}

size_t CallbackHost::Size() {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  return Queue().size();
}

bool CallbackHost::Busy() { return g_busy; }

void CallbackHost::Clear() {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  for (CallbackPair& p : Queue()) {
    delete p.first;
    delete p.second;
  }
  Queue().clear();
}
