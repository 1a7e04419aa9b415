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
struct SaveFileWork {
  std::string name;      // as queued, for the failures told
  std::string path;      // the file
  std::string copyPath;  // its copy, or empty
  std::string bytes;
};

struct SaveJob {
  std::vector<SaveFileWork> files;  // none for a folder sync alone; several for a batch
  std::string recordPath;           // a batch's record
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
  std::vector<std::string> busyPaths;      // the files of the job taken, and their copies
  std::vector<Store::SaveResult> results;  // told by TakeSaveResults
  std::vector<std::string> recheck;        // paths a failed write may have left out of the index
  int batchDepth = 0;                      // BeginSaveBatch scopes open
  SaveJob batch;                           // the saves of the open batch, not handed on yet
  std::string recordPath;                  // the open batch's record
};

// Never destroyed: a writer still running at exit would otherwise end the process.
SaveWriter& Writer() {
  static SaveWriter* writer = new SaveWriter;
  return *writer;
}

void RunSaveJob(const SaveJob& job) {
  std::vector<Store::SaveResult> results;
  std::vector<std::string> recheck;
  // A batch whose renames did not all land is completed before anything else is saved.
  store_files::CompletePendingBatch();
  if (job.files.size() == 1) {
    const SaveFileWork& f = job.files[0];
    const bool ok = store_files::WriteFileAtomically(f.path, f.bytes.data(), f.bytes.size(), true);
    if (ok && !f.copyPath.empty() &&
        !store_files::WriteFileAtomically(f.copyPath, f.bytes.data(), f.bytes.size(), false))
      recheck.push_back(f.copyPath);
    results.push_back({f.name, ok});
    if (!ok) {
      recheck.push_back(f.path);
      if (!f.copyPath.empty()) recheck.push_back(f.copyPath);
    }
  } else if (job.recordPath.empty()) {
    // No save folder to keep a record in: each file on its own.
    for (const SaveFileWork& f : job.files) {
      SaveJob one;
      one.files.push_back(f);
      RunSaveJob(one);
    }
  } else if (!job.files.empty()) {
    std::vector<store_files::BatchFile> batch;
    for (const SaveFileWork& f : job.files) batch.push_back({f.path, f.copyPath, &f.bytes});
    store_files::WriteBatch(batch, job.recordPath);
    for (size_t i = 0; i < batch.size(); ++i) {
      results.push_back({job.files[i].name, batch[i].landed});
      if (!batch[i].landed) recheck.push_back(batch[i].path);
      if (!batch[i].copyPath.empty() && !batch[i].copyLanded) recheck.push_back(batch[i].copyPath);
    }
  }
  if (job.syncFolders) Store::SyncChangedFolders();
  if (results.empty() && recheck.empty()) return;
  const std::lock_guard<std::mutex> lock(Writer().mutex);
  Writer().results.insert(Writer().results.end(), results.begin(), results.end());
  Writer().recheck.insert(Writer().recheck.end(), recheck.begin(), recheck.end());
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
    for (const SaveFileWork& f : job.files) {
      w.busyPaths.push_back(f.path);
      if (!f.copyPath.empty()) w.busyPaths.push_back(f.copyPath);
    }
    lock.unlock();
    RunSaveJob(job);
    lock.lock();
    w.busy = false;
    w.busyPaths.clear();
    if (w.queue.empty()) w.done.notify_all();
  }
}

// Under the writer's lock. The job is queued for the writer thread; without it, handed back to be
// done at once on the calling thread (true).
bool Dispatch(SaveJob& job) {
  SaveWriter& w = Writer();
  if (!w.running) return true;
  SaveJob* last = w.queue.empty() ? nullptr : &w.queue.back();
  if (last && job.files.size() == 1 && last->files.size() == 1 && last->files[0].path == job.files[0].path) {
    // The same file saved again before its last save started: the newer text alone is written.
    last->files[0].bytes = std::move(job.files[0].bytes);
    last->files[0].copyPath = std::move(job.files[0].copyPath);
    last->syncFolders = last->syncFolders || job.syncFolders;
  } else if (last && job.files.empty() && last->files.empty()) {
    // A folder sync already waits at the end.
  } else {
    w.queue.push_back(std::move(job));
  }
  w.wake.notify_one();
  return false;
}

// Under the writer's lock: the open batch's saves so far, as one job (`out`); false when none.
bool TakeBatch(SaveJob& out) {
  SaveWriter& w = Writer();
  if (w.batch.files.empty() && !w.batch.syncFolders) return false;
  out = std::move(w.batch);
  w.batch = SaveJob();
  out.recordPath = w.recordPath;
  return true;
}

void Enqueue(SaveJob job) {
  SaveWriter& w = Writer();
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    if (w.batchDepth > 0) {
      // Joins the open batch; a file saved again in it keeps its newer text alone.
      w.batch.syncFolders = w.batch.syncFolders || job.syncFolders;
      for (SaveFileWork& f : job.files) {
        auto same = std::find_if(w.batch.files.begin(), w.batch.files.end(),
                                 [&](const SaveFileWork& b) { return b.path == f.path; });
        if (same == w.batch.files.end()) w.batch.files.push_back(std::move(f));
        else *same = std::move(f);
      }
      return;
    }
    if (!Dispatch(job)) return;
  }
  RunSaveJob(job);
}

// The open batch's saves so far go to the writer (something waits for them).
void HandOnBatch() {
  SaveJob job;
  {
    const std::lock_guard<std::mutex> lock(Writer().mutex);
    if (!TakeBatch(job) || !Dispatch(job)) return;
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
  HandOnBatch();  // an exit() inside a batch: its saves so far still land, as one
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

void Store::BeginSaveBatch() {
  SaveWriter& w = Writer();
  const std::lock_guard<std::mutex> lock(w.mutex);
  if (w.batchDepth++ > 0) return;
  std::string root = GetStore().SaveRoot()->FullPath();
  if (!root.empty() && root.back() != '/') root += '/';
  w.recordPath = root.empty() ? std::string() : root + kBatchRecordName;  // none before the store's start
}

void Store::EndSaveBatch() {
  SaveJob job;
  {
    SaveWriter& w = Writer();
    const std::lock_guard<std::mutex> lock(w.mutex);
    if (w.batchDepth == 0 || --w.batchDepth > 0) return;
    w.batch.syncFolders = true;  // once, for every file of the batch
    if (!TakeBatch(job) || !Dispatch(job)) return;
  }
  RunSaveJob(job);
}

void Store::WaitForSaves() {
  SaveWriter& w = Writer();
  {
    const std::lock_guard<std::mutex> lock(w.mutex);
    if (w.running && std::this_thread::get_id() == w.thread.get_id()) return;
  }
  HandOnBatch();
  if (store_files::BatchPending()) {
    // What reads the folder after this finds the batch whole: its renames left are tried first.
    SaveJob retry;
    bool now = false;
    {
      const std::lock_guard<std::mutex> lock(w.mutex);
      now = Dispatch(retry);
    }
    if (now) RunSaveJob(retry);
  }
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
  SaveFileWork file;
  file.name = name;
  file.path = target->FullPath();
  file.copyPath = copySuffix.empty() ? std::string() : file.path + copySuffix;
  file.bytes = std::move(bytes);
  job.files.push_back(std::move(file));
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
  return Writer().busy || !Writer().queue.empty() || !Writer().batch.files.empty();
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
    if (std::find(w.busyPaths.begin(), w.busyPaths.end(), path) != w.busyPaths.end()) return false;
    const auto waits = [&](const SaveJob& job) {
      return std::any_of(job.files.begin(), job.files.end(),
                         [&](const SaveFileWork& f) { return f.path == path || f.copyPath == path; });
    };
    if (waits(w.batch) || std::any_of(w.queue.begin(), w.queue.end(), waits)) return false;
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
