#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

const char* ToString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

// A destination for log lines. Sinks may be called from any thread.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogEntry& entry) = 0;
};

// The engine log: every line goes to every registered sink, exactly as given.
class Log {
 public:
  static void log(std::string_view message);
  static void warning(std::string_view message);
  static void error(std::string_view message);
  static void write(LogLevel level, std::string_view message);

  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  // Whether lines also go to standard error (on by default, off in tests that capture).
  static void setStderrEnabled(bool enabled);
  // The least level that goes to standard error (every line unless told): a desktop program
  // keeps its terminal for warnings and errors and writes the whole log to a file.
  static void setStderrLevel(LogLevel least);
};

// Writes "[level] message" lines to standard error.
class StderrSink final : public LogSink {
 public:
  void write(const LogEntry& entry) override;
};

// Keeps every line in memory; registers itself for its lifetime. Tests assert against it.
class LogCapture final {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const;
  std::vector<std::string> messages() const;
  std::vector<std::string> messages(LogLevel level) const;
  bool contains(std::string_view message) const;
  bool contains(LogLevel level, std::string_view message) const;
  // Lines containing the given text anywhere.
  std::size_t countContaining(std::string_view fragment) const;
  void clear();

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace engine
