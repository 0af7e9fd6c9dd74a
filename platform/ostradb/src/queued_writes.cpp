// The writer thread of queued saves. Writes are numbered as they are
// queued; a caller waits for the number that was last queued when it came.
#include "queued_writes.h"

#include "ostradb/cms_db.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace ostradb {

namespace {

struct Job {
  std::string owner;
  std::vector<DbDevInfo> rows;
  DeviceRowsMaker makeRows;  // when set, the rows come from it on the writer
  DevicesSaved done;
};

thread_local bool t_onWriter = false;

struct Writer {
  std::mutex mu;
  std::condition_variable queued;    // a job came
  std::condition_variable finished;  // a job is done
  std::deque<Job> jobs;
  uint64_t submitted = 0;  // jobs queued so far
  uint64_t completed = 0;  // jobs done (their outcome handed over)
  bool running = false;    // the thread is there

  void loop() {
    t_onWriter = true;
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      queued.wait(lock, [this] { return !jobs.empty(); });
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      run(job);
      lock.lock();
      ++completed;
      finished.notify_all();
    }
  }

  static void run(Job& job) {
    if (job.makeRows) {
      job.rows = job.makeRows();
      job.makeRows = nullptr;
    }
    const int rc = cms_db_saveDevices(job.owner.c_str(), job.rows.data(), static_cast<int>(job.rows.size()), 0);
    if (job.done) job.done(rc, job.rows);
  }
};

Writer& writer() {
  // Never destroyed: the thread runs until the process ends, and exit waits
  // for what was queued before the file is closed.
  static Writer* w = [] {
    auto* fresh = new Writer;
    // A forked child has no writer thread; the parent's queue is the
    // parent's (the child reopens the database anyway).
    pthread_atfork([] { writer().mu.lock(); }, [] { writer().mu.unlock(); },
                   [] {
                     Writer& c = writer();
                     c.jobs.clear();
                     c.completed = c.submitted;
                     c.running = false;
                     c.mu.unlock();
                   });
    return fresh;
  }();
  return *w;
}

}  // namespace

namespace {

void queue(const char* owner, Job job) {
  if (!owner) {
    // No owner to name: refused as the call itself refuses it.
    if (job.makeRows) job.rows = job.makeRows();
    const int rc = cms_db_saveDevices(nullptr, job.rows.data(), static_cast<int>(job.rows.size()), 0);
    if (job.done) job.done(rc, job.rows);
    return;
  }
  job.owner = owner;
  Writer& w = writer();
  std::unique_lock<std::mutex> lock(w.mu);
  if (!w.running) {
    try {
      std::thread([&w] { w.loop(); }).detach();
      w.running = true;
    } catch (const std::system_error&) {
      // No thread to be had: nothing was queued before, so the save runs
      // here and now.
      lock.unlock();
      Writer::run(job);
      return;
    }
  }
  w.jobs.push_back(std::move(job));
  ++w.submitted;
  w.queued.notify_one();
}

}  // namespace

void saveDevicesQueued(const char* owner, std::vector<DbDevInfo> rows, DevicesSaved done) {
  queue(owner, Job{std::string(), std::move(rows), nullptr, std::move(done)});
}

void saveDevicesQueued(const char* owner, DeviceRowsMaker makeRows, DevicesSaved done) {
  queue(owner, Job{std::string(), {}, std::move(makeRows), std::move(done)});
}

void awaitQueuedWrites() {
  if (t_onWriter) return;
  Writer& w = writer();
  std::unique_lock<std::mutex> lock(w.mu);
  const uint64_t upTo = w.submitted;
  w.finished.wait(lock, [&w, upTo] { return w.completed >= upTo; });
}

void waitForQueuedWrites() { awaitQueuedWrites(); }

}  // namespace ostradb
