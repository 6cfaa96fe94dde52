#include "app/velquiz/LogSetup.h"

#include "engine/core/Log.h"
#include "engine/core/LogFile.h"
#include "engine/core/PrivateFiles.h"

namespace velquiz_app {

void SetUpLog(const CommandLine& options) {
  using engine::LogLevel;
  engine::Log::setStderrLevel(options.logLevel == "log"     ? LogLevel::Log
                              : options.logLevel == "error" ? LogLevel::Error
                                                            : LogLevel::Warning);
  const std::filesystem::path path =
      options.logFile ? std::filesystem::path(*options.logFile) : engine::LogFile::defaultPath();
  if (path.empty()) return;
  std::string error;
  // The default folder is the game's own; a folder named with --log-file may be shared.
  if (!options.logFile) {
    std::error_code ec;
    engine::MakePrivateFolder(path.parent_path(), ec);
  }
  // Kept for the whole run: the sink list holds it.
  if (auto file = engine::LogFile::open(path, error)) {
    engine::Log::addSink(std::move(file));
  } else {
    engine::Log::warning("The log file " + path.string() + " cannot be written (" + error + "); logging to the " +
                         "terminal only");
  }
}

}  // namespace velquiz_app
