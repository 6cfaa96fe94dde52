/*
 * Describes the program's options to a CLI11 app and parses argv into a CommandLine. Most options
 * are bound straight to a field of `out`, while the window size and the verbose flag go through
 * callbacks. The checks judge the text alone: paths are stored without being opened here, and the
 * start time, login answer and consent answer are only tried with their parsers, whose results are
 * dropped.
 */
#include "app/velquiz/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>

#include "app/cli/CommandLineRules.h"
#include "engine/json/NumberText.h"
#include "engine/time/WallClock.h"
#include "platform/consent/ConsentAnswer.h"
#include "platform/social/DesktopSocialSdk.h"

namespace velquiz_app {
namespace {

// "540x960" -> 540, 960.
std::string parseSize(const std::string& text, WindowSize& out) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // Exactly 3 conversions must succeed: "540x" gives 2, and "540x960px" gives 4 because `extra`
  // picks up the p. The lower limit of 16 also turns away zero and negative sizes.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
      w > 8192 || h > 8192)
    return "expected WIDTHxHEIGHT in pixels, such as 540x960";
  // `out` is written only once the whole text has passed, so a refused size leaves it as it was.
  // An empty string means success, as in CLI11's checks.
  out = {w, h};
  return {};
}

// A finite number from `low` to `high`. CLI11's own range checks let "nan" through, and a
// huge run time would never end.
CLI::Validator finiteRange(double low, double high) {
  // The bounds are captured by value because the validator is used after this function has
  // returned.
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        const auto value = engine::parseDouble(text);
        // Both bounds belong to the range: for 0 to 1, the text "1" passes and "1.5" does not. The
        // finite test cannot be left to the comparisons, since a NaN compares false with either
        // bound and would slip past them.
        if (!value || !std::isfinite(*value) || *value < low || *value > high)
          return "expected a number from " + engine::formatNumber(low) + " to " + engine::formatNumber(high) +
                 ", not '" + text + "'";
        return {};
      },
      "NUMBER in [" + engine::formatNumber(low) + " - " + engine::formatNumber(high) + "]");
}

// A week of game time: more is a mistake, not a test run.
constexpr double kMaxRunSeconds = 7 * 24 * 3600;

}  // namespace

// `out` has to hold its defaults before the call: an option that is not given leaves its field
// alone, and capture_default_str() takes the field's value at that moment for the help text.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{"Velquiz: a money-ladder quiz game", "velquiz"};
  app.add_flag("--headless", out.headless,
               "Run without a window: simulated clock at 60 frames per second, silent audio, software renderer");
  app.add_option("--run-for", out.runFor, "Quit after this many seconds (simulated when headless)")
      ->check(finiteRange(0.0, kMaxRunSeconds));
  app.add_option("--data-dir", out.dataDir, "Folder for saved game data and preferences");
  app.add_option("--assets", out.assetsDir, "Folder of the game's assets (scenes, banks, translations)");
  app.add_option("--settings", out.settingsFile, "Build settings file (hosts, identifiers, salts)");
  app.add_option("--device-id", out.deviceId, "Device identifier to report (keys the saved game data)");
  app.add_option("--language", out.language, "System language to report, by name: English, German, Russian, ...");
  app.add_option("--seed", out.seed, "Seed of the random generator, for reproducible runs")
      ->check(velquiz_cli::UnsignedText());
  app.add_option("--scene", out.scene, "Scene to load: an asset path (scenes/Game) or a scene file")
      ->capture_default_str();
  app.add_option("--screenshot", out.screenshot, "Write a PNG of the last frame to this file before quitting");
  app.add_option("--script", out.script,
                 "Run a UI script (wait, frames, click, tap, key, focus, pause, screenshot, expect-active, "
                 "expect-inactive, expect-text) on the simulated clock, then quit; a failed step exits with 1 and its "
                 "line number");
  // The callback runs only when the option is given. Throwing a ValidationError makes a bad size
  // fail the parse as a failed check would.
  app.add_option_function<std::string>(
      "--size",
      [&out](const std::string& text) {
        if (auto error = parseSize(text, out.size); !error.empty()) throw CLI::ValidationError("--size", error);
      },
      "Window (or headless screen) size in pixels, WIDTHxHEIGHT; 540x960 unless given");
  app.add_option("--autoplay", out.autoplay,
                 "A bot plays this many whole games through the screens, printing one line per game and then "
                 "the statistics panel; on the simulated clock, then quit")
      ->check(CLI::Range(1, 1000000));
  app.add_option("--bot-accuracy", out.botAccuracy, "Chance that the --autoplay bot answers correctly, 0 to 1")
      ->check(finiteRange(0.0, 1.0))
      ->capture_default_str();
  app.add_option("--now", out.now,
                 "Start the wall clock here, an RFC 3339 time such as 2027-01-05T23:59:00Z (or +03:00 for a local "
                 "zone); it then "
                 "moves with the run's clock, simulated when headless")
      ->check([](const std::string& text) {
        return engine::WallClock::ParseStart(text) ? std::string()
                                                   : "expected a date-time such as 2027-01-05T23:59:00Z";
      });
  app.add_option("--social-login", out.socialLogin, "Answer every social login at once: ok, cancel or fail")
      ->check([](const std::string& text) {
        return platform::social::ParseLoginAnswer(text) ? std::string() : "expected ok, cancel or fail";
      });
  app.add_option("--fake-interfaces", out.fakeInterfaces,
                 "Network interfaces to report instead of the machine's, by name, each up unless it says "
                 "down: tun0,eth0,wlan0:down (\"\" for none)");
  // Only the path is kept here; SetUpAds reads the file later and returns null when it is not a
  // JSON object.
  app.add_option("--ads", out.adsProfile,
                 "Ads profile (JSON) over the \"adSdk\" settings of the simulated ad SDK, such as "
                 "assets/ads/flaky.json");
  app.add_option("--ads-trace", out.adsTrace, "Write one JSON line per ad request and ad event to this file");
  app.add_option("--bot-hints", out.botHints,
                 "Chance that the --autoplay bot uses a hint still available, per question and hint, 0 to 1")
      ->check(finiteRange(0.0, 1.0))
      ->capture_default_str();
  app.add_option("--consent", out.consent,
                 "Answer the consent plugin for the user: ads=yes|no,analytics=yes|no[,after=SECONDS]; or never "
                 "(it never answers) or fail (every question fails)")
      ->check([](const std::string& text) {
        // The parser's own message is handed on, so the user reads which part of the answer was
        // wrong.
        std::string error;
        return platform::consent::ParseConsentAnswer(text, &error) ? std::string() : error;
      });
  app.add_option("--analytics-log", out.analyticsLog,
                 "File the analytics stand-ins append their delivered events to (default: analytics.jsonl in the "
                 "data folder)");
  app.add_option("--log-level", out.logLevel,
                 "Least level of the log lines shown on the terminal: log, warning or error (the log file has "
                 "every line)")
      ->check(CLI::IsMember({"log", "warning", "error"}))
      ->capture_default_str();
  // This writes the same field as --log-level. CLI11 runs callbacks in the order the options were
  // added, so "-v --log-level error" ends up as log, whichever comes first on the command line.
  app.add_flag_callback(
      "-v,--verbose", [&out] { out.logLevel = "log"; }, "Show every log line on the terminal (--log-level log)");
  app.add_option("--log-file", out.logFile,
                 "File for the whole log, rotated at 1 MB (\"\" for none; default: "
                 "$XDG_STATE_HOME/velquiz/velquiz.log)");
  app.add_option("--record", out.record,
                 "Record the run's inputs (settings identity, seed, start time, consent, ads profile, input events, "
                 "network answers, SDK events; in the window also each frame's clock step and the window's events) "
                 "to this session file. Without it, runs keep their last sessions in the data folder's sessions/ "
                 "unless the setting \"sessionsKept\" is 0");
  // The exclusion is looked up by name, so --record has to be added before this option. Giving
  // both is a parse error.
  app.add_option("--replay", out.replay,
                 "Play a session file back headless, with no network: the same output, ads trace, analytics and "
                 "screenshot as the recorded run. Only --screenshot, --ads-trace, --analytics-log, --data-dir, "
                 "--settings and --assets are taken from this command line; a file that is cut short, edited or "
                 "made by another build is refused (exit code 2)")
      ->excludes("--record");
  app.set_version_flag("--version", "velquiz " VELQUIZ_VERSION);
  // An exit code goes straight back to the caller; an empty optional tells it that `out` is filled
  // in and the run can go on.
  if (auto exit = velquiz_cli::Parse(app, argc, argv)) return exit;
  return std::nullopt;
}

}  // namespace velquiz_app
