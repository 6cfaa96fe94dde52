#include "game/foundation/kit/FileDownloader.h"

#include "engine/net/CurlHandles.h"
#include "engine/net/NetworkGate.h"
#include "engine/net/ResponseLimit.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace NimbKit {
namespace {

// State shared with the curl callbacks. The pointers are borrowed from transfer and the
// downloader, and both outlive the curl call.
struct Sink {
  std::ofstream file;
  std::int64_t received = 0;
  engine::CappedBody limit;  // only its limit and overflow flag: the bytes go to the file
  CURL* handle = nullptr;
  const FileDownloader::ProgressCallback* onProgress = nullptr;
  const std::atomic<bool>* cancelRequested = nullptr;
};

std::size_t writeChunk(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // Checked before writing, so the chunk that would pass the limit never reaches the file.
  // Returning less than the offered size makes curl stop with a write error.
  if (!engine::CappedBody::fits(static_cast<std::size_t>(sink.received), bytes, sink.limit.limit)) {
    sink.limit.overflowed = true;
    return 0;
  }
  sink.file.write(data, static_cast<std::streamsize>(bytes));
  if (!sink.file) return 0;  // curl then fails the transfer with a write error
  sink.received += static_cast<std::int64_t>(bytes);
  if (*sink.onProgress) {
    curl_off_t length = -1;
    curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    DownloadProgress progress;
    progress.bytesReceived = sink.received;
    progress.totalBytes = length;
    // 512 of 2048 bytes give 25. An unknown (-1) or zero length gives 0 and avoids a division by
    // zero.
    progress.percentage = length > 0 ? static_cast<int>(sink.received * 100 / length) : 0;
    (*sink.onProgress)(progress);
  }
  // A cancel asked for from the progress callback takes effect before the next chunk.
  return sink.cancelRequested->load() ? 0 : bytes;
}

// Also called while no data flows, so a cancel is noticed on a stalled connection.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Sink*>(user)->cancelRequested->load() ? 1 : 0;
}

}  // namespace

// The worker uses this object through its captured this, and destroying a joinable thread would
// end the process.
FileDownloader::~FileDownloader() {
  CancelDownload();
  WaitForCompletion();
}

void FileDownloader::DownloadFile(std::string address, std::string location, ProgressCallback onProgress,
                                  DoneCallback onDone) {
  if (worker_.joinable()) {
    CancelDownload();
    WaitForCompletion();
  }
  _onProgress = std::move(onProgress);
  _onDone = std::move(onDone);
  cancelRequested_.store(false, std::memory_order_seq_cst);
  _completed.store(false, std::memory_order_seq_cst);
  // Headless, the download runs in its turn between frames, like every transfer.
  static const engine::NetworkGate::Lane lane = engine::NetworkGate::newLane();
  worker_ = std::thread([this, ticket = engine::NetworkGate::reserve(lane), address = std::move(address),
                         location = std::move(location)]() mutable {
    ticket.enter();
    const DownloadCompletion completion = transfer(address, location);
    if (_onDone) _onDone(completion);
    _completed.store(true, std::memory_order_seq_cst);
    ticket.release();
  });
}

void FileDownloader::WaitForCompletion() {
  if (!worker_.joinable() || worker_.get_id() == std::this_thread::get_id()) return;
  engine::NetworkGate::runWorkers();
  worker_.join();
}

DownloadCompletion FileDownloader::transfer(const std::string& address, const std::string& location) {
  namespace fs = std::filesystem;
  DownloadCompletion completion;
  const fs::path target(location);
  fs::path partial = target;
  partial += ".part";

  auto easy = engine::makeCurlEasy();
  if (!easy) {
    completion.error = "Could not create a transfer";
    return completion;
  }
  Sink sink;
  sink.file.open(partial, std::ios::binary | std::ios::trunc);
  if (!sink.file) {
    completion.error = "Could not write " + location;
    return completion;
  }
  sink.handle = easy.get();
  sink.onProgress = &_onProgress;
  sink.cancelRequested = &cancelRequested_;

  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  engine::setTransferBasics(handle, address, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeChunk);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit.limit));
  // curl calls the transfer-info function only while NOPROGRESS is off.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &checkCancel);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &sink);

  const CURLcode code = curl_easy_perform(handle);
  // Closing flushes the remaining bytes; a failure here shows in the stream state tested below,
  // before the rename.
  sink.file.close();
  std::error_code ignored;
  // A cancel surfaces as a write error from writeChunk or an abort from checkCancel; the flag
  // tells it from a real write failure. A cancel that comes after the last byte is ignored and the
  // file is kept.
  if ((code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR) && cancelRequested_.load()) {
    completion.cancelled = true;
  } else if (code != CURLE_OK) {
    completion.error = sink.limit.failureText(code, errorBuffer);
  } else if (!sink.file) {
    completion.error = "Could not write " + location;
  } else {
    std::error_code renamed;
    fs::rename(partial, target, renamed);
    if (!renamed) return completion;
    completion.error = "Could not write " + location + ": " + renamed.message();
  }
  // Reached on every outcome except a successful rename, so no partial file is left from a cancel
  // or an error.
  fs::remove(partial, ignored);
  return completion;
}

}  // namespace NimbKit
