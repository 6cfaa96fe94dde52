#include "app/server/RequestStore.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/PrivateFiles.h"

namespace velquiz_server {
namespace {

// AUTOINCREMENT never hands out an old id again, so ids grow in storing order and last() can sort
// by them.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS requests ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time TEXT NOT NULL,"
    " endpoint TEXT NOT NULL,"
    " method TEXT NOT NULL,"
    " path TEXT NOT NULL,"
    " query TEXT NOT NULL,"
    " headers TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " status INTEGER NOT NULL);";

void bindText(sqlite3_stmt* statement, int index, const std::string& value) {
  sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

struct Statement {
  sqlite3_stmt* handle = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void text(int index, const std::string& value) { bindText(handle, index, value); }
  std::string column(int index) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle, index));
    return data != nullptr ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(handle, index))) : "";
  }
};

}  // namespace

std::string UtcNowText() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Room for any values of the fields (gcc checks the format against int, not the calendar).
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

std::unique_ptr<RequestStore> RequestStore::open(const std::filesystem::path& file, std::string& error) {
  // The requests carry the game's ids and tickets: the database is the user's alone.
  for (const auto& failure : engine::MakeDatabasePrivate(file))
    std::fprintf(stderr, "velquiz-server: cannot make %s private: %s\n", failure.path.c_str(), failure.reason.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  // WAL lets `velquiz-server --show` read while a running server writes. In WAL a NORMAL
  // commit is written to the log before the answer goes out but not flushed to the disk: it
  // survives the server stopping or being killed (only a crash of the machine can lose the
  // last ones), and a request no longer waits for an fsync (milliseconds on a busy disk).
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, &message) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, &message) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<RequestStore>(new RequestStore(db));
}

RequestStore::~RequestStore() {
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

std::int64_t RequestStore::add(const StoredRequest& r) {
  std::lock_guard lock(mutex_);
  // Prepared once, as every request the server answers is stored through it.
  if (insert_ == nullptr &&
      sqlite3_prepare_v2(db_,
                         "INSERT INTO requests (time, endpoint, method, path, query, headers, body, status)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                         -1, &insert_, nullptr) != SQLITE_OK)
    return 0;
  auto text = [&](int index, const std::string& value) { bindText(insert_, index, value); };
  text(1, r.time.empty() ? UtcNowText() : r.time);
  text(2, r.endpoint);
  text(3, r.method);
  text(4, r.path);
  text(5, r.query);
  text(6, r.headers);
  text(7, r.body);
  sqlite3_bind_int(insert_, 8, r.status);
  const bool stored = sqlite3_step(insert_) == SQLITE_DONE;
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  return stored ? sqlite3_last_insert_rowid(db_) : 0;
}

std::vector<StoredRequest> RequestStore::last(std::size_t limit, const std::optional<std::string>& endpoint) const {
  std::lock_guard lock(mutex_);
  // An unbound ?1 is NULL, which turns the endpoint filter off. The inner query picks the newest
  // rows and the outer one puts them back in order: with ids 1 to 5 and limit 2 it picks 5 and 4,
  // then returns 4 and 5.
  Statement s(db_,
              "SELECT * FROM (SELECT id, time, endpoint, method, path, query, headers, body, status FROM requests"
              " WHERE (?1 IS NULL OR endpoint = ?1) ORDER BY id DESC LIMIT ?2) ORDER BY id;");
  std::vector<StoredRequest> out;
  if (s.handle == nullptr) return out;
  if (endpoint) s.text(1, *endpoint);
  sqlite3_bind_int64(s.handle, 2, static_cast<sqlite3_int64>(limit));
  while (sqlite3_step(s.handle) == SQLITE_ROW) {
    StoredRequest r;
    // Column numbers follow the inner SELECT's list, so a change there must be repeated here.
    r.id = sqlite3_column_int64(s.handle, 0);
    r.time = s.column(1);
    r.endpoint = s.column(2);
    r.method = s.column(3);
    r.path = s.column(4);
    r.query = s.column(5);
    r.headers = s.column(6);
    r.body = s.column(7);
    r.status = sqlite3_column_int(s.handle, 8);
    out.push_back(std::move(r));
  }
  return out;
}

std::size_t RequestStore::count(const std::optional<std::string>& endpoint) const {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM requests WHERE (?1 IS NULL OR endpoint = ?1);");
  if (s.handle == nullptr) return 0;
  if (endpoint) s.text(1, *endpoint);
  return sqlite3_step(s.handle) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(s.handle, 0)) : 0;
}

}  // namespace velquiz_server
