/*
 * Calls the transfers of NetworkManager against a loopback server whose /body route returns the
 * fixture's current bytes and records the User-Agent of the request. GetWWW and SaveLinkToFile
 * present themselves as a browser, while DownloadString and DownloadBytes send no such header. The
 * two text calls decode what they receive, but byte arrays and files keep it unchanged. Handlers
 * run on the server's threads, so the fixture guards its shared state with a mutex.
 */
#include "game/foundation/kit/NetworkManager.h"

#include "KitTempFolder.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace NimbKit {
namespace {

using namespace std::string_literals;
using test::KitTempFolder;
using velquiz::test::LoopbackServer;

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/60.0.3112.113 "
    "Safari/537.36";

class NetworkManagerTest : public ::testing::Test {
 protected:
  NetworkManagerTest() {
    server.get("/body", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex);
      // A request without the header stores nullopt, which also clears the value of an earlier
      // request, so "not sent" differs from "sent empty".
      userAgent =
          request.has_header("User-Agent") ? std::optional(request.get_header_value("User-Agent")) : std::nullopt;
      response.set_content(body, "application/octet-stream");
    });
    {
      // The server ends with this block and its address is kept as one where nobody answers.
      LoopbackServer gone;
      closed = gone.url("/body");
    }
  }

  std::optional<std::string> sentUserAgent() {
    std::lock_guard lock(mutex);
    return userAgent;
  }

  void setBody(std::string bytes) {
    std::lock_guard lock(mutex);
    body = std::move(bytes);
  }

  std::mutex mutex;
  // The s suffix keeps the zero byte and what follows; as a plain C string the body would end
  // after the first line. The byte 0xFF never occurs in valid UTF-8, so it shows whether a call
  // decodes.
  std::string body = "line\r\n\0\xFF\x7F tail"s;
  std::optional<std::string> userAgent;
  std::string closed;
  KitTempFolder folder;
  LoopbackServer server;  // last: stops serving before the state its handlers use goes
};

TEST_F(NetworkManagerTest, GetWWWSendsTheBrowserUserAgent) {
  const auto result = NetworkManager::GetWWW(server.url("/body"));
  ASSERT_TRUE(result.success) << result.error;
  EXPECT_EQ(result.responseCode, 200);
  EXPECT_EQ(result.value, "line\r\n\0\xEF\xBF\xBD\x7F tail"s);  // the stray byte as U+FFFD
  EXPECT_EQ(sentUserAgent(), kUserAgent);
}

TEST_F(NetworkManagerTest, GetWWWReadsTheBodyAsUtf8WithoutItsByteOrderMark) {
  // The three leading bytes are the mark and vanish. The lone C3 before the space is a cut-off
  // sequence and gives one replacement character; ED A0 80 would encode a surrogate, which UTF-8
  // forbids, and gives one for each of its three bytes.
  setBody("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F \xC3 \xED\xA0\x80");
  const auto result = NetworkManager::GetWWW(server.url("/body"));
  ASSERT_TRUE(result.success) << result.error;
  EXPECT_EQ(result.value, "Gr\xC3\xBC\xC3\x9F \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(NetworkManagerTest, DownloadsSendNoUserAgentAndKeepEveryByte) {
  const auto bytes = NetworkManager::DownloadBytes(server.url("/body"));
  ASSERT_TRUE(bytes.success) << bytes.error;
  // body can be read without the mutex here, because the handler only reads it and setBody runs on
  // this same thread.
  EXPECT_EQ(std::string(bytes.value.begin(), bytes.value.end()), body);
  EXPECT_EQ(sentUserAgent(), std::nullopt);

  const auto text = NetworkManager::DownloadString(server.url("/body"));
  ASSERT_TRUE(text.success) << text.error;
  // Without a byte order mark the stray 0xFF passes through unchanged, where GetWWW turns it into
  // U+FFFD.
  EXPECT_EQ(text.value, body);
  EXPECT_EQ(sentUserAgent(), std::nullopt);
}

TEST_F(NetworkManagerTest, DownloadStringDecodesByTheByteOrderMark) {
  // FF FE marks UTF-16 with the low byte first, so F6 00 is U+00F6 and becomes C3 B6 in UTF-8. The
  // mark and three units of two bytes make the 8 bytes expected below.
  setBody(
      "\xFF\xFE"
      "h\0i\0\xF6\0"s);
  const auto text = NetworkManager::DownloadString(server.url("/body"));
  EXPECT_EQ(text.value, "hi\xC3\xB6");
  const auto bytes = NetworkManager::DownloadBytes(server.url("/body"));
  EXPECT_EQ(bytes.value.size(), 8u) << "bytes are never decoded";
}

TEST_F(NetworkManagerTest, ErrorStatusAndUnreachableHostReachTheCaller) {
  const auto target = folder / "out.bin";
  // Each result is narrowed to TransferOutcome, so one loop can hold all four calls to the same
  // error rules.
  const std::function<TransferOutcome(const std::string&)> calls[] = {
      [](const std::string& uri) { return TransferOutcome(NetworkManager::GetWWW(uri)); },
      [](const std::string& uri) { return TransferOutcome(NetworkManager::DownloadString(uri)); },
      [](const std::string& uri) { return TransferOutcome(NetworkManager::DownloadBytes(uri)); },
      [&](const std::string& uri) { return NetworkManager::SaveLinkToFile(uri, target); },
  };
  int index = 0;
  for (const auto& call : calls) {
    SCOPED_TRACE("call " + std::to_string(index++));
    const auto missing = call(server.url("/missing"));
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.responseCode, 404);
    EXPECT_EQ(missing.error, "HTTP error 404");

    const auto unreachable = call(closed);
    EXPECT_FALSE(unreachable.success);
    // Code 0 means that no HTTP response came at all, so callers can tell this from a refusal such
    // as 404.
    EXPECT_EQ(unreachable.responseCode, 0);
    EXPECT_FALSE(unreachable.error.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(NetworkManagerTest, SaveLinkToFileLeavesExactlyTheBody) {
  const auto target = folder / "page.bin";
  // The old content is longer than the body, so writing over it without cutting the file would
  // leave a tail of x.
  test::writeFile(target, std::string(1000, 'x'));
  const auto outcome = NetworkManager::SaveLinkToFile(server.url("/body"), target);
  ASSERT_TRUE(outcome.success) << outcome.error;
  EXPECT_EQ(test::readFile(target), body);
  EXPECT_EQ(sentUserAgent(), kUserAgent);

  EXPECT_FALSE(NetworkManager::SaveLinkToFile(server.url("/missing"), target).success);
  EXPECT_EQ(test::readFile(target), body) << "a failed transfer must not touch the file";
}

TEST_F(NetworkManagerTest, SaveLinkToFileReportsAnUnwritablePath) {
  // The missing parent folder is not created. The server answers normally here, so success has to
  // cover the write as well as the transfer.
  const auto outcome = NetworkManager::SaveLinkToFile(server.url("/body"), folder / "no-such-folder" / "f.bin");
  EXPECT_FALSE(outcome.success);
  EXPECT_NE(outcome.error.find("Could not write"), std::string::npos) << outcome.error;
}

}  // namespace
}  // namespace NimbKit
