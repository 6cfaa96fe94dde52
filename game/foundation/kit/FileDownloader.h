#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace NimbKit {

struct DownloadProgress {
  std::int64_t bytesReceived = 0;
  std::int64_t totalBytes = -1;  // -1 while the size is unknown
  int percentage = 0;            // 0 while the size is unknown
};

struct DownloadCompletion {
  std::string error;  // empty when the file arrived (or the download was cancelled)
  bool cancelled = false;

  bool hasError() const { return !error.empty(); }
};

// Downloads one address into a file on a worker thread. Both callbacks run on that thread:
// a caller that touches scene objects from them must hand the work to the main thread first.
// The file appears at its location only once complete; a failed or cancelled download
// leaves whatever was there before.
class FileDownloader {
 public:
  using ProgressCallback = std::function<void(const DownloadProgress&)>;
  using DoneCallback = std::function<void(const DownloadCompletion&)>;

  FileDownloader() = default;
  // Cancels a download still running and waits for its worker.
  ~FileDownloader();
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  // Returns at once. A download still running is cancelled first. Not to be called from the
  // callbacks.
  void DownloadFile(std::string address, std::string location, ProgressCallback onProgress, DoneCallback onDone);
  // Set after onDone has returned.
  bool DownloadCompleted() const { return _completed.load(std::memory_order_seq_cst); }

  // Asks the running download to stop; it then completes with the cancelled flag.
  void CancelDownload() { cancelRequested_.store(true, std::memory_order_seq_cst); }
  // Blocks until the worker has finished. Not to be called from the callbacks.
  void WaitForCompletion();

 private:
  DownloadCompletion transfer(const std::string& address, const std::string& location);

  std::atomic<bool> _completed{false};
  ProgressCallback _onProgress;
  DoneCallback _onDone;
  std::atomic<bool> cancelRequested_{false};
  std::thread worker_;
};

}  // namespace NimbKit
