/*
 * Runs a queue that one worker thread empties, encoding and writing each picture outside the lock
 * so that Write does not wait for the disk. The mutex guards the queue, the flags and the counts;
 * wake_ tells the worker of work or of stopping, and idle_ tells Flush that nothing is left. On
 * destruction the worker drains the queue before it returns.
 */
#include "engine/platform/png_writer.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/storage/file_write.h"

namespace engine {

PngWriter::PngWriter() : thread_([this] { Run(); }) {}

PngWriter::~PngWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PngWriter::Write(ScreenPixels pixels, std::string path) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(pixels), std::move(path)});
  }
  wake_.notify_one();
}

void PngWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

size_t PngWriter::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

size_t PngWriter::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void PngWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything written
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // The job has left the queue, so busy_ is what keeps Flush waiting until its file is done.
    busy_ = true;
    lock.unlock();
    std::string png;
    const std::string what = "picture " + job.path;
    const bool ok = EncodePng(job.pixels, png, what) && WriteFileReplacing(job.path, png);
    if (ok) Log::Info("picture saved: ", job.path);
    lock.lock();
    ++(ok ? written_ : failed_);
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
