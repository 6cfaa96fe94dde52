/*
 * Runs FileDownloader against a loopback HTTP server and checks the file on disk along with what
 * the callbacks reported. Callbacks run on the worker thread and store their records in Seen under
 * its mutex; the test thread waits for the download to end and then reads them under the same
 * lock. Success, failure and cancelling each have to end in exactly one completion record.
 */
#include "game/foundation/kit/FileDownloader.h"

#include "KitTempFolder.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NimbKit {
namespace {

using test::KitTempFolder;
using velquiz::test::LoopbackServer;

// What the callbacks saw; they run on the download's worker thread.
struct Seen {
  std::mutex mutex;
  std::vector<DownloadProgress> progress;
  std::vector<DownloadCompletion> done;
  // Starts as true because the test expects false, so a completion callback that never ran cannot
  // pass the check.
  bool completedFlagInsideOnDone = true;
  std::thread::id callbackThread;
};

class FileDownloaderTest : public ::testing::Test {
 protected:
  FileDownloaderTest() {
    // The letters repeat every 26 bytes, so index 27 holds 'b'. A lost or misplaced block then
    // usually changes the content, which a payload of equal bytes would not show.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + i % 26);
    server.get("/file", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(payload, "application/octet-stream");
    });
  }

  void start(const std::string& path, const std::filesystem::path& target) {
    downloader.DownloadFile(
        server.url(path), target.string(),
        [this](const DownloadProgress& p) {
          std::lock_guard lock(seen.mutex);
          seen.progress.push_back(p);
          seen.callbackThread = std::this_thread::get_id();
        },
        [this](const DownloadCompletion& c) {
          std::lock_guard lock(seen.mutex);
          seen.done.push_back(c);
          seen.completedFlagInsideOnDone = downloader.DownloadCompleted();
        });
  }

  // The server's handler reads this from another thread, so it is declared before the server and
  // destroyed after it.
  std::string payload = std::string(300000, ' ');
  KitTempFolder folder;
  Seen seen;
  LoopbackServer server;      // outlives the downloader's connection
  FileDownloader downloader;  // last: its worker is joined before the rest goes
};

TEST_F(FileDownloaderTest, WritesTheFileAndReportsProgressThenCompletion) {
  const auto target = folder / "download.bin";
  start("/file", target);
  // The wait has to come before the lock. The callbacks take the same mutex, so waiting while
  // holding it would block the worker forever.
  downloader.WaitForCompletion();

  EXPECT_TRUE(downloader.DownloadCompleted());
  std::lock_guard lock(seen.mutex);
  ASSERT_EQ(seen.done.size(), 1u);
  EXPECT_FALSE(seen.done[0].hasError()) << seen.done[0].error;
  EXPECT_FALSE(seen.done[0].cancelled);
  EXPECT_FALSE(seen.completedFlagInsideOnDone) << "the flag is set only after onDone";
  EXPECT_EQ(test::readFile(target), payload);
  EXPECT_FALSE(std::filesystem::exists(folder / "download.bin.part"));

  ASSERT_FALSE(seen.progress.empty());
  // Every report has to add bytes; a repeated count fails as well. The last one gives 300000 of
  // 300000, which is 100 percent.
  for (std::size_t i = 1; i < seen.progress.size(); ++i)
    EXPECT_GT(seen.progress[i].bytesReceived, seen.progress[i - 1].bytesReceived);
  const auto& last = seen.progress.back();
  EXPECT_EQ(last.bytesReceived, 300000);
  EXPECT_EQ(last.totalBytes, 300000);
  EXPECT_EQ(last.percentage, 100);
  EXPECT_NE(seen.callbackThread, std::this_thread::get_id());
}

TEST_F(FileDownloaderTest, ErrorsArriveOnlyThroughTheCompletionRecord) {
  const auto target = folder / "kept.txt";
  test::writeFile(target, "previous");
  std::string closed;
  {
    // The server is gone at the end of this block but its address is kept, so a later connection
    // finds nobody listening.
    LoopbackServer gone;
    closed = gone.url("/file");
  }
  for (const std::string& address : {server.url("/missing"), closed}) {
    SCOPED_TRACE(address);
    {
      // Both rounds share the fixture, so the first record is removed to keep the count at one.
      // The lock ends with the block, before the next callback needs it.
      std::lock_guard lock(seen.mutex);
      seen.done.clear();
    }
    // The progress callback may be null, and the same downloader can be used again once the
    // earlier download has ended.
    downloader.DownloadFile(address, target.string(), nullptr, [this](const DownloadCompletion& c) {
      std::lock_guard lock(seen.mutex);
      seen.done.push_back(c);
    });
    downloader.WaitForCompletion();
    EXPECT_TRUE(downloader.DownloadCompleted());
    std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.done.size(), 1u);
    EXPECT_TRUE(seen.done[0].hasError());
    EXPECT_FALSE(seen.done[0].cancelled);
    // A failed download leaves an existing target file as it was.
    EXPECT_EQ(test::readFile(target), "previous");
  }
}

TEST_F(FileDownloaderTest, CancelStopsTheDownloadAndKeepsNoPartialFile) {
  server.get("/stalls", [this](const httplib::Request&, httplib::Response& response) {
    // After its 11 bytes the handler blocks until it is released, so the download cannot finish by
    // itself and only the cancel can end the wait.
    response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
      sink.write("first chunk", 11);
      server.holdUntilReleased();
      sink.done();
      return true;
    });
  });
  const auto target = folder / "stalled.bin";
  // The cancel comes from the worker's own callback, so CancelDownload must not wait for the
  // worker to finish; that would be a deadlock.
  downloader.DownloadFile(
      server.url("/stalls"), target.string(), [this](const DownloadProgress&) { downloader.CancelDownload(); },
      [this](const DownloadCompletion& c) {
        std::lock_guard lock(seen.mutex);
        seen.done.push_back(c);
      });
  downloader.WaitForCompletion();
  // The handler is released only after the wait, which shows that the download ended without the
  // server's help. The server also needs this to let its handler finish.
  server.release();

  std::lock_guard lock(seen.mutex);
  ASSERT_EQ(seen.done.size(), 1u);
  EXPECT_TRUE(seen.done[0].cancelled);
  EXPECT_FALSE(seen.done[0].hasError()) << seen.done[0].error;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(folder / "stalled.bin.part"));
}

TEST_F(FileDownloaderTest, DestroyingTheDownloaderCancelsAStalledDownload) {
  // No byte arrives here, so no progress callback can cancel; the destructor has to break off a
  // request that is still waiting for its response.
  server.get("/silent", [this](const httplib::Request&, httplib::Response&) { server.holdUntilReleased(); });
  // This needs no mutex: the destructor joins the worker before the block ends, so the record is
  // complete before it is read.
  std::vector<DownloadCompletion> done;
  {
    FileDownloader local;
    local.DownloadFile(server.url("/silent"), (folder / "never.bin").string(), nullptr,
                       [&](const DownloadCompletion& c) { done.push_back(c); });
  }
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].cancelled);
}

}  // namespace
}  // namespace NimbKit
