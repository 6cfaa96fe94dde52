#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A recorded run: one JSON object per line, "session" first and "end" last, each line closed by
// "c", a checksum over the previous line's checksum and this line. An edit anywhere breaks the
// chain at the edited line; a file cut short lacks its "end" line. See docs/testing.md.
namespace session_file {
// The newest version, which this build reads with every one before it: 1, a run on the simulated
// clock; 2, a window run (its clock steps and window events besides).
inline constexpr int kVersion = 2;
inline constexpr int kFirstVersion = 1;
inline constexpr int kWindowVersion = 2;
// A session file larger than this is not read (nor written: recording stops short of it).
inline constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
}  // namespace session_file

// Writes a session file line by line, each flushed at once, so that what a crashed run recorded
// is on disk. Main thread only.
class SessionWriter {
 public:
  // Nothing when the file cannot be made.
  static std::optional<SessionWriter> create(const std::filesystem::path& path, std::size_t maxBytes);
  SessionWriter(SessionWriter&& other) noexcept;
  SessionWriter& operator=(SessionWriter&&) = delete;
  ~SessionWriter();

  // Adds "c" and writes the line; false (and nothing written from then on) past the size limit.
  bool write(nlohmann::json line);
  // The "end" line, then closes the file.
  void finish(long long frames);
  bool full() const { return full_; }
  const std::filesystem::path& path() const { return path_; }
  std::size_t lines() const { return lines_; }

 private:
  SessionWriter(std::FILE* file, std::filesystem::path path, std::size_t maxBytes);
  bool writeLine(nlohmann::json line, std::size_t reserve);
  void prepareCrashEnd();

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::size_t maxBytes_ = 0;
  std::size_t bytes_ = 0;
  std::size_t lines_ = 0;
  std::string chain_;
  bool full_ = false;
};

// For a fatal signal handler (async-signal-safe): ends the file being recorded with an "end" line
// that says the run crashed, prepared after every line written. Does nothing when none is.
void WriteCrashedSessionEnd();

struct SessionRead {
  // The lines without their checksums: "session" first, the events, not the "end" line.
  std::vector<nlohmann::json> lines;
  bool crashed = false;  // the run ended by a crash; the end line was written by its handler
  bool cut = false;      // recording stopped at the size limit before the run ended
  // Set when the file is refused: the line (1-based; 0 for the file as a whole) and why.
  std::size_t errorLine = 0;
  std::string error;

  bool ok() const { return error.empty(); }
};

// Checks a whole session file: every line a JSON object with its checksum in the chain, the
// first a "session" line of this version, the last the "end" line, and nothing after it.
SessionRead ReadSession(std::string_view text);

// A member of a line read from a file, or `fallback` when it is missing or of another type
// (nlohmann's value() would throw).
std::string TextOf(const nlohmann::json& line, const char* key, std::string fallback = {});
double NumberOf(const nlohmann::json& line, const char* key, double fallback = 0);
long long IntegerOf(const nlohmann::json& line, const char* key, long long fallback = 0);

// SHA-256 as lowercase hex.
std::string Sha256Hex(std::string_view bytes);

// A body as a line stores it: "b" when it is UTF-8 text, else "b64" (Base64).
void PutBody(nlohmann::json& line, const std::string& body);
// Nothing when neither field holds a body.
std::optional<std::string> GetBody(const nlohmann::json& line);

}  // namespace engine
