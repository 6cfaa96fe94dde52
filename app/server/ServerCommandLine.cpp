/*
 * Turns the velquiz-server command line into a ServerCommandLine. Defaults go into the caller's
 * struct first; the options are then bound by reference to its fields or to local variables, so
 * the parse writes straight into them. Values that need a further step, such as the faults, the
 * allow and deny lists and the --show count, land in locals and are converted after the parse. The
 * result is an exit code to leave with, or nothing when the program is to go on.
 */
#include "app/server/ServerCommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

#include "app/cli/CommandLineRules.h"
#include "engine/resources/DefaultAssetsRoot.h"

namespace velquiz_server {

// An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME. With
// HOME=/home/user and no XDG_DATA_HOME the result is /home/user/.local/share/velquiz-server.
std::filesystem::path DefaultServerDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "velquiz-server";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "velquiz-server";
  // With neither variable the folder is relative, so it depends on the directory the program is
  // started from.
  return "velquiz-server-data";
}

// `out` is written to before and during the parse, so it may be half filled when an exit code
// comes back; use it only after nullopt.
std::optional<int> ParseServerCommandLine(int argc, char** argv, ServerCommandLine& out) {
  // The help repeats the endpoint paths and the admin port 8440 by hand, so a change to those has
  // to be made here too. The listing limit is spliced in from kMaxListedRequests and follows by
  // itself.
  CLI::App app{
      std::string("velquiz-server: a local HTTPS stand-in for the servers the game calls.\n"
                  "Endpoints, each on a port of its own:\n"
                  "  stats     GET  /games/progress?game_id=..&gaid=..&...   the statistics relay\n"
                  "  vpn       GET  /c/s?package=..&gaid=..  (header vd)      answers {\"isValidUser\":..}\n"
                  "  segments  POST /Client/LoginWithCustomID?CreateAccount=true&CustomId=..&TitleId=..\n"
                  "            POST /Client/GetPlayerSegments  (header X-Authorization: the session ticket)\n"
                  "  config    GET  /remote_config                           the remote configuration document\n"
                  "Faults (--fault ENDPOINT=FAULT, or at run time on the admin port):\n"
                  "  none, down, slow:SECONDS, status:CODE, garbage, truncated, tls\n"
                  "Admin port (127.0.0.1 only, plain HTTP; Host and Origin must be 127.0.0.1, localhost or [::1]):\n"
                  "  GET /faults   POST /faults?vpn=slow:12&stats=none   POST /allow?gaid=ID&allowed=false\n"
                  "  GET /requests?limit=N&endpoint=E  (N from 1 to ") +
          std::to_string(kMaxListedRequests) +
          ", default 50)   GET /settings\n"
          "  e.g. curl -X POST 'http://127.0.0.1:8440/faults?vpn=slow:12&stats=none'\n"
          "A request body longer than --body-limit bytes is answered with 413 and not stored.\n"
          "Every request is stored in the SQLite table `requests` (time, endpoint, method, path,\n"
          "query, headers, body, status) of DATA_DIR/requests.sqlite; the TLS certificates (a local\n"
          "CA and a server certificate for 127.0.0.1 and localhost) are made in DATA_DIR/certs on\n"
          "first start. Runs until interrupted.",
      "velquiz-server"};
  // The defaults have to be in place before the add_option calls: capture_default_str() copies
  // into the help the value a field holds at that moment.
  auto& s = out.server;
  s.dataDir = DefaultServerDataDir();
  // Indexed by the numeric value of Endpoint, as VelquizServer::start() looks the ports up, so the
  // port options below have to keep this order.
  s.ports = {8441, 8442, 8443, 8444};
  s.adminPort = 8440;
  const auto assets = engine::defaultAssetsRoot();
  s.remoteConfigFile = assets / "remote_config" / "remote_values.json";
  out.gameSettings = assets / "settings.json";

  // default_str() gives the help the general rule instead of this user's resolved path; the folder
  // used is still the one set above.
  app.add_option("--data-dir", s.dataDir, "Folder of the database and the certificates")
      ->default_str("$XDG_DATA_HOME/velquiz-server");
  app.add_option("--host", s.host, "Address the endpoints listen on")->capture_default_str();
  app.add_option("--stats-port", s.ports[0], "Port of the statistics relay (0: any free port)")
      ->check(velquiz_cli::PortNumber())
      ->capture_default_str();
  app.add_option("--vpn-port", s.ports[1], "Port of the VPN check")
      ->check(velquiz_cli::PortNumber())
      ->capture_default_str();
  app.add_option("--segments-port", s.ports[2], "Port of the segment service")
      ->check(velquiz_cli::PortNumber())
      ->capture_default_str();
  app.add_option("--config-port", s.ports[3], "Port of the remote configuration")
      ->check(velquiz_cli::PortNumber())
      ->capture_default_str();
  app.add_option("--admin-port", s.adminPort, "Admin port on 127.0.0.1")
      ->check(velquiz_cli::PortNumber())
      ->capture_default_str();
  // From 1 byte to 1 << 30 = 1073741824 bytes; the default is 64 * 1024 = 65536.
  app.add_option("--body-limit", s.bodyLimit, "Longest request body, in bytes, on every port")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 30))
      ->capture_default_str();
  app.add_option("--remote-config", s.remoteConfigFile, "Document served on /remote_config")
      ->default_str("the game's remote_config/remote_values.json");
  app.add_option("--title-id", s.services.titleId, "Title id the segment service accepts (empty: any)");
  // The option keeps a reference to this vector, as others do to the locals below, so these have
  // to live until Parse() has run.
  std::vector<std::string> faults;
  app.add_option("--fault", faults, "ENDPOINT=FAULT at start (repeatable)");
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
  app.add_option("--allow", allowed, "Advertising id allowed through a VPN (repeatable)");
  app.add_option("--deny", denied, "Advertising id refused through a VPN (repeatable)");
  bool denyByDefault = false;
  app.add_flag("--deny-by-default", denyByDefault, "Refuse every advertising id not given with --allow");
  std::vector<std::string> segments;
  app.add_option("--segment", segments, "A segment every player is in (repeatable; replaces the defaults)");
  std::optional<std::string> writeSettings;
  app.add_option("--write-settings", writeSettings,
                 "Once listening, write a game settings file (the game's own, pointed at this server)");
  app.add_option("--game-settings", out.gameSettings, "The game settings the written file starts from")
      ->default_str("the game's settings.json");
  std::size_t show = 0;
  // expected(0, 1) makes the count optional: both --show and --show 5 are accepted.
  auto* showOption = app.add_option("--show", show, "Print the last N stored requests and exit")
                         ->expected(0, 1)
                         ->default_str("20")
                         ->check(velquiz_cli::UnsignedText());
  std::optional<std::string> showEndpoint;
  app.add_option("--endpoint", showEndpoint, "With --show: only the requests of one endpoint");
  app.set_version_flag("--version", "velquiz-server " VELQUIZ_VERSION);

  if (auto exit = velquiz_cli::Parse(app, argc, argv)) return exit;
  // Kept in the order given, which is also the order start() applies them in. The first text that
  // cannot be read ends the call with exit code 2.
  for (const auto& text : faults) {
    auto change = ParseEndpointFault(text);
    if (!change) {
      std::fprintf(stderr, "velquiz-server: --fault %s is not ENDPOINT=FAULT\n", text.c_str());
      return 2;
    }
    s.faults.push_back(*change);
  }
  s.services.allowByDefault = !denyByDefault;
  // The denied ids are written second, so an id given to both --allow and --deny ends up refused.
  for (const auto& id : allowed) s.services.allowList[id] = true;
  for (const auto& id : denied) s.services.allowList[id] = false;
  // One --segment is enough to drop the whole default list; without any, the defaults of
  // ServiceState::Options stay.
  if (!segments.empty()) s.services.defaultSegments = segments;
  // Set only when the option was given, as an empty out.show means that no listing was asked for.
  // A count of 0 becomes 20, while 5 stays 5.
  if (*showOption) out.show = show == 0 ? 20 : show;
  out.showEndpoint = showEndpoint;
  if (writeSettings) out.writeSettings = *writeSettings;
  return std::nullopt;
}

}  // namespace velquiz_server
