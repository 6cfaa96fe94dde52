#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velquiz_server {

// One request as the server received it.
struct StoredRequest {
  std::int64_t id = 0;
  std::string time;  // UTC, ISO 8601 with milliseconds
  std::string endpoint;
  std::string method;
  std::string path;
  std::string query;    // as sent, without the "?"
  std::string headers;  // one "Name: value" per line
  std::string body;
  int status = 0;  // the answer's HTTP status; 0 when none was sent (dropped, refused)
};

// Every request the server receives, in an SQLite table `requests`, so that tests and people
// can ask what the game sent. Safe to use from the serving threads at once.
class RequestStore {
 public:
  // Opens (creating when needed) the database; null with `error` set when it cannot.
  static std::unique_ptr<RequestStore> open(const std::filesystem::path& file, std::string& error);
  ~RequestStore();
  RequestStore(const RequestStore&) = delete;
  RequestStore& operator=(const RequestStore&) = delete;

  // Stores the request and returns its id (0 when it could not be stored).
  std::int64_t add(const StoredRequest& request);
  // The last `limit` requests, oldest first; only those of `endpoint` when given.
  std::vector<StoredRequest> last(std::size_t limit, const std::optional<std::string>& endpoint = {}) const;
  std::size_t count(const std::optional<std::string>& endpoint = {}) const;

 private:
  explicit RequestStore(sqlite3* db) : db_(db) {}
  mutable std::mutex mutex_;
  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
};

// The current UTC time as stored in `time`.
std::string UtcNowText();

}  // namespace velquiz_server
