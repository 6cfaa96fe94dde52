#include "app/velquiz/CommandLine.h"

#include <CLI/CLI.hpp>

namespace velquiz_app {

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Velquiz: a money-ladder quiz game"};
  app.add_flag("--headless", out.headless, "Run without a window: simulated clock at 60 frames per second, silent audio");
  app.add_option("--run-for", out.runFor, "Quit after this many simulated seconds")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", out.dataDir, "Folder for saved game data and preferences");
  app.add_option("--assets", out.assetsDir, "Folder of the game's assets (scenes, banks, translations)");
  app.add_option("--settings", out.settingsFile, "Build settings file (hosts, identifiers, salts)");
  app.add_option("--device-id", out.deviceId, "Device identifier to report (keys the saved game data)");
  app.add_option("--language", out.language, "System language to report, by name: English, German, Russian, ...");
  app.add_option("--seed", out.seed, "Seed of the random generator, for reproducible runs");
  app.add_option("--scene", out.scene, "Scene asset to load")->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return std::nullopt;
}

}  // namespace velquiz_app
