/*
 * Runs the server from the console, or prints stored requests and exits without starting it. A
 * normal run blocks the stop signals, starts the server, prints its addresses, optionally writes
 * the game settings, and then sleeps until a signal comes. Failures to open, start or write return
 * 2.
 */
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/server/ServerCommandLine.h"

namespace {

// Needs options.show to be set, which main checks. The path falls back just as
// VelquizServer::start does, so both use the same database.
int showRequests(const velquiz_server::ServerCommandLine& options) {
  std::string error;
  const auto database =
      options.server.database.empty() ? options.server.dataDir / "requests.sqlite" : options.server.database;
  auto store = velquiz_server::RequestStore::open(database, error);
  if (!store) {
    std::fprintf(stderr, "velquiz-server: cannot open %s: %s\n", database.c_str(), error.c_str());
    return 2;
  }
  for (const auto& r : store->last(*options.show, options.showEndpoint)) {
    std::printf("%s  %-8s %3d  %s %s%s%s\n", r.time.c_str(), r.endpoint.c_str(), r.status, r.method.c_str(),
                r.path.c_str(), r.query.empty() ? "" : "?", r.query.c_str());
  }
  return 0;
}

bool writeGameSettings(const velquiz_server::ServerCommandLine& options, const velquiz_server::VelquizServer& server) {
  nlohmann::json settings = nlohmann::json::object();
  if (std::ifstream in(options.gameSettings); in) {
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value, which is no object, so the settings
    // start empty.
    settings = nlohmann::json::parse(text.str(), nullptr, false);
    if (!settings.is_object()) settings = nlohmann::json::object();
  }
  // The server's keys win, and the file's other keys stay as they were.
  settings.merge_patch(server.gameSettings());
  // Written next to the target and then renamed over it, so a reader finds the old file or the new
  // one, not a half-written one.
  const auto temporary = options.writeSettings->string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << settings.dump(2) << "\n";
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, *options.writeSettings, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  velquiz_server::ServerCommandLine options;
  if (auto code = velquiz_server::ParseServerCommandLine(argc, argv, options)) return *code;
  if (options.show) return showRequests(options);

  // The serving threads inherit the blocked signals; only the main thread takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string error;
  auto server = velquiz_server::VelquizServer::start(options.server, error);
  if (!server) {
    std::fprintf(stderr, "velquiz-server: %s\n", error.c_str());
    return 2;
  }
  for (const auto endpoint : velquiz_server::kEndpoints)
    std::printf("%-8s %s  (%s)\n", std::string(velquiz_server::ToString(endpoint)).c_str(),
                server->baseUrl(endpoint).c_str(), velquiz_server::ToString(server->fault(endpoint)).c_str());
  std::printf("admin    http://127.0.0.1:%d\nCA       %s\n", server->adminPort(),
              server->certificates().caCertificate.c_str());
  // Piped output is buffered, and without this a script waiting for the ports would see nothing
  // while main sleeps.
  std::fflush(stdout);
  // Has to follow start(), because the free ports are known only then.
  if (options.writeSettings && !writeGameSettings(options, *server)) {
    std::fprintf(stderr, "velquiz-server: cannot write %s\n", options.writeSettings->c_str());
    return 2;
  }
  int received = 0;
  // Relies on the signals being blocked above; unblocked, their default action would end the
  // process before stop() runs.
  sigwait(&stopSignals, &received);
  server->stop();
  return 0;
}
