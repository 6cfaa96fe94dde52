#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Writes whole files on a thread of its own, so that the caller never waits for the disk.
// Each file is written with WriteFileAtomically (temporary file, flush, rename, folder
// flush): the same bytes and the same durability as writing it in place, only later.
//
// Only the latest bytes of a file matter: a write of a file that is still queued replaces
// the queued bytes. Until a file is on disk, pending() gives its bytes, so that a read
// right after a write sees them. Files are written in the order they were first queued.
// A failed write is logged as "<failure>: <reason>" and the file stays as it was.
//
// flush() waits until everything queued so far is on disk; the destructor writes whatever
// is still queued before it returns. All calls may come from any thread.
class BackgroundFileWriter {
 public:
  // A paused writer queues without writing until resume() or flush() (tests look at the
  // queue that way).
  explicit BackgroundFileWriter(bool paused = false);
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Queues `bytes` as the whole new content of `file`; `failure` starts the log line of a
  // failed write.
  void write(const std::filesystem::path& file, std::string bytes, std::string failure);
  // The bytes queued for `file` and not yet on disk (the latest ones), if any.
  std::optional<std::string> pending(const std::filesystem::path& file) const;
  // Resumes a paused writer and waits until every write queued before the call is done.
  void flush();
  void pause();
  void resume();
  // An empty string that keeps the memory of bytes already written: building the next
  // file's bytes in it costs no new pages.
  std::string spareBuffer();

 private:
  struct Job {
    std::string bytes;
    std::string failure;
  };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::filesystem::path> order_;
  std::map<std::filesystem::path, Job> queued_;
  // The file being written, still visible to pending() until it is on disk.
  std::optional<std::filesystem::path> writingPath_;
  Job writing_;
  std::uint64_t queuedCount_ = 0;
  std::uint64_t finishedCount_ = 0;
  std::vector<std::string> spares_;
  bool paused_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
