#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/velquiz/CommandLine.h"

namespace velquiz_app {

// A session of the game: recorded when asked (--record) and, for every run, in the data folder's
// sessions/ (the last "sessionsKept" of them, 5 unless set, each at most "sessionMaxBytes"); or
// replayed (--replay). A window run's session also holds its frames' clock steps and its
// window's events (engine/session/WindowSession.h). See docs/testing.md.
class SessionSetup {
 public:
  // Before the overrides apply. For a replay, reads and checks the file and turns `options` into
  // the recorded run's; nothing (after a message) when it is refused.
  static std::optional<SessionSetup> prepare(CommandLine& options);
  SessionSetup(SessionSetup&&) noexcept;
  SessionSetup& operator=(SessionSetup&&) = delete;
  ~SessionSetup();

  // After the overrides (settings, data folder) apply and before any service starts: a replay
  // checks the settings identity (false, after a message, when they differ) and starts; a
  // recording writes its first line.
  bool start(const CommandLine& options);
  // Replaying a window run's session (run it with WindowReplay).
  bool replaysWindow() const;
  // After the run: the end line, or the replay's verdict. Returns the exit code to use.
  int finish(long long frames, int exitCode);

 private:
  struct Replay;
  SessionSetup();

  std::unique_ptr<Replay> replay_;
  std::optional<std::string> recordTo_;
  bool window_ = false;
};

// The ELF build id of this program, as hex (a hash of the program file when it has none).
std::string BuildIdentity();

}  // namespace velquiz_app
