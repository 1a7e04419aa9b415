// The store's save writer: one thread does the file work of the saves, in the order they were
// made (Store.h: QueueSave and what goes with it).
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "Engine/Store/Store.h"
#include "Engine/Store/StoreFiles.h"

namespace {
struct SaveJob {
  std::string name;      // as queued, for the failures told
  std::string path;      // the file; empty for a folder sync alone
  std::string copyPath;  // its copy, or empty
  std::string bytes;
  bool syncFolders = false;
};

struct SaveWriter {
  std::mutex mutex;
  std::condition_variable wake;  // a job queued, or the end asked for
  std::condition_variable done;  // the queue ran dry
  std::deque<SaveJob> queue;
  bool busy = false;  // a job taken from the queue and not finished
  bool stopping = false;
  bool running = false;
  std::thread thread;
  std::string busyPath, busyCopyPath;  // the files of the job taken
  std::vector<Store::SaveResult> results;  // told by TakeSaveResults
  std::vector<std::string> recheck;    // paths a failed write may have left out of the index
};

// Never destroyed: a writer still running at exit would otherwise end the process.
SaveWriter& Writer() {
  static SaveWriter* writer = new SaveWriter;
  return *writer;
}

void RunSaveJob(const SaveJob& job) {
  bool ok = true;
  if (!job.path.empty()) {
    ok = store_files::WriteFileAtomically(job.path, job.bytes.data(), job.bytes.size(), true);
    if (ok && !job.copyPath.empty() &&
        !store_files::WriteFileAtomically(job.copyPath, job.bytes.data(), job.bytes.size(), false)) {
      const std::lock_guard<std::mutex> lock(Writer().mutex);
      Writer().recheck.push_back(job.copyPath);
    }
  }
  if (job.syncFolders) Store::SyncChangedFolders();
  if (job.path.empty()) return;
  const std::lock_guard<std::mutex> lock(Writer().mutex);
  Writer().results.push_back({job.name, ok});
  if (!ok) {
    Writer().recheck.push_back(job.path);
    if (!job.copyPath.empty()) Writer().recheck.push_back(job.copyPath);
  }
}

void WriterLoop() {
  // Signals (a SIGTERM asking the game to quit) go to the other threads.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  SaveWriter& w = Writer();
  std::unique_lock<std::mutex> lock(w.mutex);
  for (;;) {
    w.wake.wait(lock, [&] { return w.stopping || !w.queue.empty(); });
    if (w.queue.empty()) return;  // stopping, with everything written
    SaveJob job = std::move(w.queue.front());
    w.queue.pop_front();
    w.busy = true;
    w.busyPath = job.path;
    w.busyCopyPath = job.copyPath;
    lock.unlock();
    RunSaveJob(job);
    lock.lock();
    w.busy = false;
    w.busyPath.clear();
    w.busyCopyPath.clear();
    if (w.queue.empty()) w.done.notify_all();
  }
}

void Enqueue(SaveJob job) {
  SaveWriter& w = Writer();
  {
    std::unique_lock<std::mutex> lock(w.mutex);
    if (w.running) {
      SaveJob* last = w.queue.empty() ? nullptr : &w.queue.back();
      if (last && !job.path.empty() && last->path == job.path) {
        // The same file saved again before its last save started: the newer text alone is written.
        last->bytes = std::move(job.bytes);
        last->copyPath = std::move(job.copyPath);
        last->syncFolders = last->syncFolders || job.syncFolders;
      } else if (last && job.path.empty() && last->path.empty()) {
        // A folder sync already waits at the end.
      } else {
        w.queue.push_back(std::move(job));
      }
      w.wake.notify_one();
      return;
    }
  }
  RunSaveJob(job);
}
}  // namespace

namespace {
// Any exit() (a library's, Xlib's when the display is lost) first lets every queued save land,
// while what the writer uses still stands: registered after every static it reaches was built.
void DrainSaveWriterAtExit() {
  {
    const std::lock_guard<std::mutex> lock(Writer().mutex);
    if (!Writer().running || std::this_thread::get_id() == Writer().thread.get_id()) return;
  }
  Store::StopSaveWriter();
}
}  // namespace

void Store::StartSaveWriter() {
  store_files::FaultHook();
  store_files::ChangedFolders();
  static const bool drainAtExit = std::atexit(DrainSaveWriterAtExit) == 0;
  (void)drainAtExit;
  SaveWriter& w = Writer();
  const std::lock_guard<std::mutex> lock(w.mutex);
  if (w.running) return;
  w.stopping = false;
  w.running = true;
  w.thread = std::thread(WriterLoop);
}

void Store::StopSaveWriter() {
  SaveWriter& w = Writer();
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.running) return;
    w.stopping = true;
    w.wake.notify_one();
  }
  w.thread.join();
  const std::lock_guard<std::mutex> lock(w.mutex);
  w.running = false;
  w.stopping = false;
}

bool Store::SaveWriterRunning() {
  const std::lock_guard<std::mutex> lock(Writer().mutex);
  return Writer().running;
}

void Store::WaitForSaves() {
  SaveWriter& w = Writer();
  std::unique_lock<std::mutex> lock(w.mutex);
  if (!w.running || std::this_thread::get_id() == w.thread.get_id()) return;
  w.done.wait(lock, [&] { return w.queue.empty() && !w.busy; });
}

void Store::QueueFolderSync() {
  SaveJob job;
  job.syncFolders = true;
  Enqueue(std::move(job));
}

bool Store::QueueSave(Entry* folder, const std::string& name, std::string bytes, const std::string& copySuffix,
                      bool syncFolders) {
  if (bytes.empty() || copySuffix.find_first_of("/\\") != std::string::npos) return false;
  std::unique_ptr<Entry> created;
  Entry* target = ResolveWriteTarget(folder, name, created);
  if (!target) return false;
  SaveJob job;
  job.name = name;
  job.path = target->FullPath();
  job.copyPath = copySuffix.empty() ? std::string() : job.path + copySuffix;
  job.bytes = std::move(bytes);
  job.syncFolders = syncFolders;
  // Indexed now, as the file will be once written; a failed first save takes it out again.
  Entry* parent = target->parent;
  if (created) {
    parent->children.insert(store_files::ChildLowerBound(parent, created->key), std::move(created));
    AddToIndex(target);
  }
  if (!copySuffix.empty()) ListWrittenFile(parent, target->name + copySuffix);
  Enqueue(std::move(job));
  return true;
}

bool Store::SavesWaiting() {
  const std::lock_guard<std::mutex> lock(Writer().mutex);
  return Writer().busy || !Writer().queue.empty();
}

std::vector<Store::SaveResult> Store::TakeSaveResults() {
  std::vector<SaveResult> results;
  std::vector<std::string> recheck;
  {
    const std::lock_guard<std::mutex> lock(Writer().mutex);
    results.swap(Writer().results);
    recheck.swap(Writer().recheck);
  }
  std::vector<std::string> later;
  for (const std::string& path : recheck)
    if (!ForgetIfGone(path)) later.push_back(path);
  if (!later.empty()) {
    const std::lock_guard<std::mutex> lock(Writer().mutex);
    Writer().recheck.insert(Writer().recheck.end(), later.begin(), later.end());
  }
  return results;
}

bool Store::ForgetIfGone(const std::string& path) {
  {
    // A save of the file still waits, or is being done: looked at again once it is done. The
    // disk is looked at under the writer's lock, so no save lands between that look and this
    // one; saves are queued on this thread only, so none comes before the removal.
    SaveWriter& w = Writer();
    const std::lock_guard<std::mutex> lock(w.mutex);
    if (w.busyPath == path || w.busyCopyPath == path) return false;
    for (const SaveJob& job : w.queue)
      if (job.path == path || job.copyPath == path) return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) return true;
  }
  const std::string key = LookupKey(path);
  for (auto it = std::lower_bound(index_.begin(), index_.end(), key,
                                  [](const Entry* e, const std::string& k) { return e->key < k; });
       it != index_.end() && (*it)->key == key; ++it) {
    Entry* e = *it;
    if (!e->isFile || e->FullPath() != path) continue;
    index_.erase(it);
    Entry* parent = e->parent;
    parent->children.erase(std::find_if(parent->children.begin(), parent->children.end(),
                                        [&](const auto& c) { return c.get() == e; }));
    return true;
  }
  return true;
}
