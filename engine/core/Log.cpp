/*
 * Passes each log line on to standard error and to the registered sinks. The Log calls end in
 * Log::write, which builds one entry, prints it if the standard error switch and level allow, then
 * hands it to the sinks. The sink list sits behind the registry's mutex, while the standard error
 * settings are atomics read without it. LogCapture registers its own sink when built and removes
 * it when destroyed; its queries work on a copy of the lines taken under that sink's mutex.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::atomic<bool> stderrEnabled{true};
  std::atomic<LogLevel> stderrLevel{LogLevel::Log};
  StderrSink stderrSink;
};

// Never destroyed: threads still running at exit (a file writer draining its queue) may log.
Registry& registry() {
  static Registry& instance = *new Registry;
  return instance;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "Log";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
  }
  // Reached only by a value outside the enum, which is then labelled as a plain line.
  return "Log";
}

void Log::log(std::string_view message) { write(LogLevel::Log, message); }
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
  LogEntry entry{level, std::string(message)};
  auto& reg = registry();
  // The sinks are called from this copy, after the lock is released, so a sink may log, add or
  // remove sinks without deadlocking on the registry. The copied pointers also keep a sink alive
  // through the loop, so one just removed may still get this line.
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    std::lock_guard lock(reg.mutex);
    sinks = reg.sinks;
  }
  // Levels compare in declaration order: with the least level at Warning, a Log line is skipped
  // here but still reaches the sinks below.
  if (reg.stderrEnabled.load() && level >= reg.stderrLevel.load()) reg.stderrSink.write(entry);
  for (auto& sink : sinks) sink->write(entry);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.sinks.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  // Drops every registration of this pointer, so a sink added twice goes completely; an unknown
  // one changes nothing.
  std::erase(reg.sinks, sink);
}

void Log::setStderrEnabled(bool enabled) { registry().stderrEnabled = enabled; }

void Log::setStderrLevel(LogLevel least) { registry().stderrLevel = least; }

void StderrSink::write(const LogEntry& entry) {
  std::fprintf(stderr, "[%s] %s\n", ToString(entry.level), entry.message.c_str());
}

class LogCapture::Sink final : public LogSink {
 public:
  void write(const LogEntry& entry) override {
    std::lock_guard lock(mutex);
    entries.push_back(entry);
  }
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { Log::addSink(sink_); }
LogCapture::~LogCapture() { Log::removeSink(sink_); }

std::vector<LogEntry> LogCapture::entries() const {
  std::lock_guard lock(sink_->mutex);
  return sink_->entries;
}

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> out;
  for (auto& e : entries()) out.push_back(e.message);
  return out;
}

std::vector<std::string> LogCapture::messages(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& e : entries())
    if (e.level == level) out.push_back(e.message);
  return out;
}

bool LogCapture::contains(std::string_view message) const {
  auto all = entries();
  return std::any_of(all.begin(), all.end(), [&](const LogEntry& e) { return e.message == message; });
}

bool LogCapture::contains(LogLevel level, std::string_view message) const {
  auto all = entries();
  return std::any_of(all.begin(), all.end(),
                     [&](const LogEntry& e) { return e.level == level && e.message == message; });
}

// Counts lines, not occurrences: "a" found twice in one line adds one, and an empty fragment
// matches every line.
std::size_t LogCapture::countContaining(std::string_view fragment) const {
  auto all = entries();
  return static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; }));
}

void LogCapture::clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->entries.clear();
}

}  // namespace engine
