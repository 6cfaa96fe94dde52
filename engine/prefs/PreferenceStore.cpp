/*
 * Keeps typed values by key in one SQLite table, reached through five prepared statements that
 * live as long as the connection. Opening a file sets up the connection, creates the table, checks
 * the database and prepares the statements; if one of these steps fails, the store switches to an
 * in-memory database and clears its path, which later marks it as not persistent. Setters go
 * through one write function and getters through one read function, each holding the store's mutex
 * while it uses a shared statement. The process-wide store has a mutex of its own, which covers
 * finding or replacing the store but not the use of the returned reference.
 */
#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/device/DeviceInfo.h"

namespace engine {
namespace {

// These strings are saved in each row's kind column, so changing one makes the getters return
// defaults for rows already written.
constexpr std::string_view KindInt = "int";
constexpr std::string_view KindFloat = "float";
constexpr std::string_view KindString = "string";

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a cached statement when a use of it ends, whatever the outcome.
class StatementUse {
 public:
  // Borrows the statement. Declare it after the lock guard, so that the reset in the destructor
  // still runs under the mutex.
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    // A SELECT left on its row would keep a read transaction open. Resetting does not drop bound
    // values, hence the second call.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  void bind(int index, std::string_view text) {
    // The length is passed because a view need not end in a zero byte, and SQLITE_TRANSIENT makes
    // SQLite copy the text, so the caller's buffer need not outlive the call.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, int value) { sqlite3_bind_int(statement_, index, value); }
  void bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }
  int step() { return sqlite3_step(statement_); }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

// The view points into SQLite's memory and ends with the next step, reset or finalize, so callers
// compare or copy it first. SQL NULL gives an empty view. The text is fetched before its byte
// count because fetching may convert the value.
std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string_view{};
}

bool isDamage(int code) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The first free "<file>.damaged[.n]" name, free also for its -wal and -shm companions.
std::filesystem::path asideName(const std::filesystem::path& file) {
  std::error_code ec;
  for (int n = 0;; ++n) {
    auto candidate = file;
    // For prefs.sqlite3 this tries prefs.sqlite3.damaged, then prefs.sqlite3.damaged.1, and so on.
    candidate += n == 0 ? ".damaged" : ".damaged." + std::to_string(n);
    bool taken = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      auto companion = candidate;
      companion += suffix;
      taken = taken || std::filesystem::exists(companion, ec);
    }
    if (!taken) return candidate;
  }
}

}  // namespace

struct PreferenceStore::Impl {
  // Empty means the store lives in memory; save(), path() and isPersistent() rely on this.
  std::filesystem::path file;
  mutable std::mutex mutex;
  Database db;
  // Declared after db so that they are destroyed before it. A null statement means it was not
  // prepared, and the methods that need it then do nothing or return the default.
  Statement upsert, select, exists, remove, removeAll;

  // Why opening the file failed: damage (move it aside) or anything else (leave it).
  struct Failure {
    int code;
    std::string message;
  };

  std::optional<Failure> open(const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // Owned before the result is checked, because SQLite usually hands back a handle even when
    // opening fails, and it must still be closed.
    db.reset(raw);
    if (rc != SQLITE_OK) return Failure{rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(raw, 1);
    // Waits up to 2000 ms for a lock held by another connection before reporting SQLITE_BUSY.
    sqlite3_busy_timeout(raw, 2000);
    // WAL: a commit is one append, and a crash mid-write never damages committed rows.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
          "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)"}) {
      // SQLite reads the file lazily, so content that is no database tends to show up here rather
      // than at the open call. An in-memory database keeps its own journal mode without reporting
      // an error.
      if (const int code = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); code != SQLITE_OK)
        return Failure{code, sqlite3_errmsg(raw)};
    }
    if (auto failure = check()) return failure;
    return prepare();
  }

  std::optional<Failure> check() {
    sqlite3_stmt* raw = nullptr;
    if (const int code = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &raw, nullptr); code != SQLITE_OK)
      return Failure{code, sqlite3_errmsg(db.get())};
    Statement statement(raw);
    const int code = sqlite3_step(raw);
    if (code != SQLITE_ROW) return Failure{code, sqlite3_errmsg(db.get())};
    const std::string_view verdict = columnText(raw, 0);
    // The check steps successfully even when it finds problems, so the verdict is turned into
    // SQLITE_CORRUPT for isDamage() to recognise. The text is copied because the view ends with
    // the statement.
    if (verdict != "ok") return Failure{SQLITE_CORRUPT, std::string(verdict)};
    return std::nullopt;
  }

  std::optional<Failure> prepare() {
    // The upsert replaces the kind along with the value: setInt("a", 1) followed by setString("a",
    // "x") leaves one string row, and getInt("a") then gives its default.
    const std::pair<Statement*, const char*> statements[] = {
        {&upsert,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&select, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&exists, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll, "DELETE FROM prefs"},
    };
    for (const auto& [target, sql] : statements) {
      sqlite3_stmt* raw = nullptr;
      if (const int code = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
          code != SQLITE_OK)
        return Failure{code, sqlite3_errmsg(db.get())};
      target->reset(raw);
    }
    return std::nullopt;
  }

  void closeDatabase() {
    // Statements go first: sqlite3_close_v2 keeps a connection alive while it has unfinalized
    // statements, and the files would still be open when moveAside() renames them.
    upsert.reset(), select.reset(), exists.reset(), remove.reset(), removeAll.reset();
    db.reset();
  }

  void openInMemory() {
    closeDatabase();
    if (auto failure = open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY))
      Log::error("PreferenceStore: can't open an in-memory store: " + failure->message);
  }

  // Needs the database closed and `file` still set. The -wal and -shm files move too, so a
  // database created later at the old path does not meet a stale log.
  void moveAside() {
    const auto target = asideName(file);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      auto from = file;
      from += suffix;
      auto to = target;
      to += suffix;
      std::error_code ec;
      if (!std::filesystem::exists(from, ec)) continue;
      std::filesystem::rename(from, to, ec);
      if (ec) Log::error("PreferenceStore: can't move " + from.string() + " aside: " + ec.message());
    }
    Log::error("PreferenceStore: the damaged database was kept as " + target.string());
  }

  // The preferences are the player's own, like the data store's files: readable by this
  // user only.
  void restrictPermissions() {
    for (const auto& failure : MakeDatabasePrivate(file))
      Log::warning("PreferenceStore: can't make " + failure.path.string() + " private: " + failure.reason);
  }

  void openFile() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    restrictPermissions();
    auto failure = open(file.string(), flags);
    if (!failure) return;
    closeDatabase();
    // Only damage moves the file. After another failure, such as a lock that outlasts the busy
    // timeout, it stays in place for a later run to open.
    if (isDamage(failure->code)) {
      Log::error("PreferenceStore: " + file.string() + " is damaged (" + failure->message +
                 "); preferences start empty for this run");
      moveAside();
    } else {
      Log::error("PreferenceStore: can't open " + file.string() + " (" + failure->message +
                 "); preferences start empty for this run");
    }
    // Cleared only now, since the messages and moveAside() above need the path.
    file.clear();
    openInMemory();
  }

  // Runs a statement that returns no rows; failures are logged, never thrown.
  void run(StatementUse& use, std::string_view what) {
    if (!use.get()) return;
    // SQLITE_DONE is also the result of deleting a key that does not exist, so that logs nothing.
    // The error text is read before the caller's StatementUse resets the statement.
    if (const int code = use.step(); code != SQLITE_DONE)
      Log::error("PreferenceStore: " + std::string(what) + " failed: " + sqlite3_errmsg(db.get()));
  }

  // `bindValue` fills parameter 3 with the setter's own type; the value column declares no type,
  // so SQLite stores it unconverted.
  void write(std::string_view key, std::string_view kind, auto bindValue) {
    std::lock_guard lock(mutex);
    if (!upsert) return;
    StatementUse use(upsert.get());
    use.bind(1, key);
    use.bind(2, kind);
    bindValue(use);
    run(use, "writing " + std::string(key));
  }

  // Calls read(statement) when the key holds a value of the given kind.
  template <class T, class Read>
  T read(std::string_view key, std::string_view kind, T fallback, Read readValue) const {
    std::lock_guard lock(mutex);
    if (!select) return fallback;
    StatementUse use(select.get());
    use.bind(1, key);
    const int code = use.step();
    if (code != SQLITE_ROW) {
      // SQLITE_DONE just means there is no such key; other codes are real errors and get logged.
      if (code != SQLITE_DONE)
        Log::error("PreferenceStore: reading " + std::string(key) + " failed: " + sqlite3_errmsg(db.get()));
      return fallback;
    }
    if (columnText(use.get(), 0) != kind) return fallback;
    // Runs while the statement is still on its row and the mutex is held. A reader returns nullopt
    // to reject a value it can't represent.
    return readValue(use.get()).value_or(std::move(fallback));
  }
};

namespace {

struct Shared {
  std::mutex mutex;
  std::optional<std::filesystem::path> path;
  std::unique_ptr<PreferenceStore> store;
  // The file the store was opened for (the store itself may have fallen back to memory).
  std::filesystem::path openedFor;
};

Shared& shared() {
  static Shared s;
  return s;
}

}  // namespace

PreferenceStore& PreferenceStore::instance() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  auto file = s.path ? *s.path : DeviceInfo::persistentDataPath() / DefaultFileName;
  // Compared with openedFor, not the store's path(): after a fallback to memory that path is
  // empty, and each call would reopen the store and lose its values.
  if (!s.store || file != s.openedFor) {
    s.store.reset();
    s.store = std::make_unique<PreferenceStore>(file);
    s.openedFor = std::move(file);
  }
  return *s.store;
}

void PreferenceStore::setPath(std::filesystem::path file) {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  // Closes the store at once; the new file is opened by the next instance() call.
  s.store.reset();
  s.path = std::move(file);
}

void PreferenceStore::reset() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  s.store.reset();
  s.path.reset();
}

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->file = file;
  if (file.empty()) {
    impl_->openInMemory();
  } else {
    impl_->openFile();
  }
}

// Defined here because destroying the unique_ptr needs the complete Impl type.
PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::setInt(std::string_view key, int value) {
  impl_->write(key, KindInt, [&](StatementUse& use) { use.bind(3, value); });
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  return impl_->read(key, KindInt, defaultValue, [](sqlite3_stmt* row) -> std::optional<int> {
    const auto value = sqlite3_column_int64(row, 1);
    // SQLite integers have 64 bits: a stored 3000000000 does not fit a 32-bit int, so the default
    // is returned instead of a truncated number.
    if (!std::in_range<int>(value)) return std::nullopt;
    return static_cast<int>(value);
  });
}

void PreferenceStore::setFloat(std::string_view key, float value) {
  impl_->write(key, KindFloat, [&](StatementUse& use) { use.bind(3, static_cast<double>(value)); });
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  return impl_->read(key, KindFloat, defaultValue, [](sqlite3_stmt* row) -> std::optional<float> {
    const double value = sqlite3_column_double(row, 1);
    // Converting a finite double beyond the float range is undefined, so 1e39 gives the default.
    // Infinity converts cleanly and passes.
    if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
  });
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  impl_->write(key, KindString, [&](StatementUse& use) { use.bind(3, value); });
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  return impl_->read(key, KindString, std::string(defaultValue),
                     [](sqlite3_stmt* row) -> std::optional<std::string> { return std::string(columnText(row, 1)); });
}

// Ignores the kind, so it can be true for a key whose getInt() returns the default. A failed
// lookup counts as absent.
bool PreferenceStore::hasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->exists) return false;
  StatementUse use(impl_->exists.get());
  use.bind(1, key);
  return use.step() == SQLITE_ROW;
}

void PreferenceStore::deleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->remove) return;
  StatementUse use(impl_->remove.get());
  use.bind(1, key);
  impl_->run(use, "deleting " + std::string(key));
}

void PreferenceStore::deleteAll() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->removeAll) return;
  StatementUse use(impl_->removeAll.get());
  impl_->run(use, "deleting all keys");
}

void PreferenceStore::save() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db || impl_->file.empty()) return;
  // Commits reach the write-ahead log at once; a full checkpoint syncs it and the database.
  int logFrames = 0, checkpointed = 0;
  // With synchronous=NORMAL a commit is not itself synced in WAL mode, so this is what guards
  // against power loss. A full checkpoint may wait for other connections, within the busy timeout.
  const int code =
      sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
  if (code != SQLITE_OK) Log::error("PreferenceStore: saving failed: " + std::string(sqlite3_errmsg(impl_->db.get())));
}

const std::filesystem::path& PreferenceStore::path() const { return impl_->file; }

// Also false when a file was requested but opening it failed.
bool PreferenceStore::isPersistent() const { return !impl_->file.empty(); }

}  // namespace engine
