/*
 * Hands whole-file writes from callers to one worker thread. write() keeps the bytes by path and
 * the paths in order; run() takes the oldest path and writes it with the mutex released, so
 * callers can queue and read meanwhile. wake_ signals the worker, and done_ signals flush()
 * through two running counts.
 */
#include "engine/resources/BackgroundFileWriter.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/AtomicFile.h"

namespace engine {
namespace {
// Buffers kept for reuse: enough for the file being built while another is written.
constexpr std::size_t kSpareBuffers = 2;
}  // namespace

// thread_ is declared last, so the members run() uses are built before it starts.
BackgroundFileWriter::BackgroundFileWriter(bool paused) : paused_(paused), thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    paused_ = false;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundFileWriter::write(const std::filesystem::path& file, std::string bytes, std::string failure) {
  {
    std::lock_guard lock(mutex_);
    // A replaced entry keeps its place and isn't counted again: queueing A, B, A before any is
    // taken leaves the order A, B and adds 2, matching the two writes that will finish.
    auto [it, added] = queued_.try_emplace(file);
    if (added) {
      order_.push_back(file);
      ++queuedCount_;
    } else if (spares_.size() < kSpareBuffers) {
      spares_.push_back(std::move(it->second.bytes));
    }
    it->second = Job{std::move(bytes), std::move(failure)};
  }
  wake_.notify_one();
}

std::optional<std::string> BackgroundFileWriter::pending(const std::filesystem::path& file) const {
  std::lock_guard lock(mutex_);
  // Queued bytes are newer than those being written, so they are looked up first.
  if (const auto it = queued_.find(file); it != queued_.end()) return it->second.bytes;
  if (writingPath_ == file) return writing_.bytes;
  return std::nullopt;
}

void BackgroundFileWriter::flush() {
  std::unique_lock lock(mutex_);
  // Fixed at the call, so later writes don't prolong the wait: with 5 queued and 3 finished, it
  // ends after two more.
  const auto target = queuedCount_;
  if (paused_) {
    paused_ = false;
    wake_.notify_one();
  }
  done_.wait(lock, [&] { return finishedCount_ >= target; });
}

void BackgroundFileWriter::pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void BackgroundFileWriter::resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  wake_.notify_one();
}

std::string BackgroundFileWriter::spareBuffer() {
  std::lock_guard lock(mutex_);
  if (spares_.empty()) return {};
  std::string buffer = std::move(spares_.back());
  spares_.pop_back();
  buffer.clear();
  return buffer;
}

void BackgroundFileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || (!paused_ && !order_.empty()); });
    if (order_.empty()) return;  // stopping, and everything is written
    writingPath_ = std::move(order_.front());
    order_.pop_front();
    // Taken out of the map, so a write() of the same file from now on queues a fresh job and
    // leaves the bytes in use alone.
    auto node = queued_.extract(*writingPath_);
    writing_ = std::move(node.mapped());
    lock.unlock();
    // Only this thread changes writingPath_ and writing_; pending() reads them meanwhile.
    std::string error;
    if (!WriteFileAtomically(*writingPath_, writing_.bytes, &error)) Log::error(writing_.failure + ": " + error);
    lock.lock();
    writingPath_.reset();
    if (spares_.size() < kSpareBuffers) spares_.push_back(std::move(writing_.bytes));
    writing_ = Job{};
    // Failed writes count too; otherwise flush() would wait forever.
    ++finishedCount_;
    done_.notify_all();
  }
}

}  // namespace engine
