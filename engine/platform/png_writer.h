#pragma once
// Writes pictures of the screen as PNG files on a thread of its own, so the frame
// that takes a picture only reads the screen: encoding a full-screen PNG takes many
// frames' worth of time. Each file is written whole or not at all (file_write.h),
// in the order given; the destructor writes what is still queued.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/platform.h"

namespace engine {

class PngWriter {
 public:
  PngWriter();
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Queues `pixels` for `path`; returns at once.
  void Write(ScreenPixels pixels, std::string path);
  // Waits until every queued picture is written (or failed).
  void Flush();

  size_t written() const;
  size_t failed() const;

 private:
  struct Job {
    ScreenPixels pixels;
    std::string path;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  size_t written_ = 0, failed_ = 0;
  std::thread thread_;
};

}  // namespace engine
