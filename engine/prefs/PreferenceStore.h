#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The engine's key-value preference store: int, float and string values by key, kept in
// SQLite (one row per key). Every set is committed at once, so a value survives the
// process being killed; save() also makes it survive a power loss. Reading a key stored
// as another kind gives the default. A damaged database file is moved aside (never
// deleted) and the store starts empty in memory for the run, with an error in the log.
class PreferenceStore {
 public:
  static constexpr std::string_view DefaultFileName = "prefs.sqlite3";

  // The process-wide store, opened on first use in the persistent data folder. It follows
  // the data folder: when DeviceInfo's folder changes (tests), the next call reopens the
  // store there, and earlier references become invalid.
  static PreferenceStore& instance();
  // Puts the process-wide store on another file. Earlier references become invalid.
  static void setPath(std::filesystem::path file);
  // Closes the process-wide store and forgets the path (tests).
  static void reset();

  // A store on the given file (created when missing); an empty path keeps it in memory.
  explicit PreferenceStore(const std::filesystem::path& file = {});
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  void setInt(std::string_view key, int value);
  int getInt(std::string_view key, int defaultValue = 0) const;
  void setFloat(std::string_view key, float value);
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  void setString(std::string_view key, std::string_view value);
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  // Flushes everything written so far to disk.
  void save();

  // The database file; empty when the store lives in memory.
  const std::filesystem::path& path() const;
  bool isPersistent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
