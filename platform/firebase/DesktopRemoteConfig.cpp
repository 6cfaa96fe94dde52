#include "platform/firebase/DesktopRemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/core/LogEscape.h"
#include "engine/net/NetworkGate.h"
#include "engine/session/Session.h"
#include "engine/settings/Settings.h"
#include "engine/text/BoolText.h"
#include "engine/time/WallClock.h"

namespace platform::firebase {
namespace {

// The game's wall clock (simulated with --now), read here only in the SDK thread's turn
// between frames; otherwise the system's.
SystemTime fetchedAt() {
  if (!engine::NetworkGate::lockstep()) return std::chrono::system_clock::now();
  const double unix = engine::WallClock::UtcNow().ToUnixSeconds();
  return SystemTime(std::chrono::duration_cast<SystemTime::duration>(std::chrono::duration<double>(unix)));
}

// The read is one of the run's inputs: a recorded session keeps it, a replay takes it from there.
RemoteValuesRead readRecorded(const std::string& source, double timeout, const std::function<bool()>& shouldAbort) {
  return ReadRemoteValuesRecord(engine::Session::workerEvent(
      "remote-values", [&] { return RecordRemoteValues(ReadRemoteValues(source, timeout, shouldAbort)); }));
}

}  // namespace

nlohmann::json RecordRemoteValues(const RemoteValuesRead& read) {
  return nlohmann::json{{"ok", read.ok}, {"values", read.values}, {"err", read.error}};
}

RemoteValuesRead ReadRemoteValuesRecord(const nlohmann::json& record) {
  RemoteValuesRead read;
  const auto ok = record.find("ok");
  read.ok = ok != record.end() && ok->is_boolean() && ok->get<bool>();
  read.error = engine::TextOf(record, "err");
  if (const auto values = record.find("values"); values != record.end() && values->is_object())
    for (const auto& [key, value] : values->items())
      if (value.is_string()) read.values[key] = value.get<std::string>();
  return read;
}

Task<> DesktopRemoteConfig::SetDefaultsAsync(ConfigDefaults defaults) {
  RemoteValues texts;
  for (auto& [key, value] : defaults) {
    if (const bool* flag = std::get_if<bool>(&value)) {
      texts[key] = engine::boolText(*flag);
    } else {
      texts[key] = std::move(std::get<std::string>(value));
    }
  }
  {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(texts);
  }
  TaskCompletionSource<> done(thread_.executor());
  done.SetResult({});
  return done.task();
}

Task<> DesktopRemoteConfig::FetchAsync(std::chrono::seconds /*cacheExpiration*/) {
  // Every fetch reads the source: there is no cache to honour.
  ++fetchCount_;
  {
    // Marked before the job is posted: the other way round, a quick fetch could finish first and
    // have its outcome overwritten with Pending.
    std::lock_guard lock(mutex_);
    info_.lastFetchStatus = LastFetchStatus::Pending;
  }
  TaskCompletionSource<> done(thread_.executor());
  thread_.post([this, done] { runFetch(done); });
  return done.task();
}

void DesktopRemoteConfig::runFetch(TaskCompletionSource<> done) {
  // A fetch still queued or running when the backend shuts down is cancelled.
  bool cancelled = thread_.stopping();
  RemoteValuesRead read;
  if (!cancelled) {
    const auto source = engine::Settings::getString(SOURCE_SETTING, DEFAULT_SOURCE);
    const auto timeout = engine::Settings::getDouble(TIMEOUT_SETTING, DEFAULT_TIMEOUT);
    read = readRecorded(source, timeout, [this] { return thread_.stopping(); });
    cancelled = !read.ok && thread_.stopping();
  }
  {
    std::lock_guard lock(mutex_);
    if (read.ok) {
      fetched_ = std::move(read.values);
      info_.fetchTime = fetchedAt();
      info_.lastFetchStatus = LastFetchStatus::Success;
    } else {
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
    }
  }
  // Ended outside the lock: the continuations read this client.
  if (read.ok) {
    done.SetResult({});
  } else if (cancelled) {
    done.SetCanceled();
  } else {
    engine::Log::warning("RemoteConfig: fetch failed: " + engine::OutsideTextForLog(read.error));
    done.SetException(read.error);
  }
}

Task<bool> DesktopRemoteConfig::ActivateAsync() {
  bool activated = false;
  {
    std::lock_guard lock(mutex_);
    if (fetched_) {
      // Replaces the whole active set, so a key absent from the new values falls back to its
      // default. The reset makes a second call answer false until another fetch succeeds.
      active_ = std::move(*fetched_);
      fetched_.reset();
      activated = true;
    }
  }
  TaskCompletionSource<bool> done(thread_.executor());
  done.SetResult(activated);
  return done.task();
}

ConfigInfo DesktopRemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::set<std::string, std::less<>> DesktopRemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  std::set<std::string, std::less<>> keys;
  for (const auto& [key, value] : defaults_) keys.insert(key);
  for (const auto& [key, value] : active_) keys.insert(key);
  return keys;
}

ConfigValue DesktopRemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
  return {};
}

}  // namespace platform::firebase
