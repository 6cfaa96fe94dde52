#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/server/VelquizServer.h"

namespace velquiz_server {

// Everything the `velquiz-server` command line can set.
struct ServerCommandLine {
  ServerOptions server;
  std::optional<std::size_t> show;                     // print the last N stored requests and exit
  std::optional<std::string> showEndpoint;             // only those of one endpoint
  std::optional<std::filesystem::path> writeSettings;  // a game settings file pointing here
  std::filesystem::path gameSettings;                  // the settings the written file starts from
};

// The default data folder: $XDG_DATA_HOME/velquiz-server (or ~/.local/share/velquiz-server).
std::filesystem::path DefaultServerDataDir();

// Parses argv; on --help or an error prints to the console and returns the exit code to use.
std::optional<int> ParseServerCommandLine(int argc, char** argv, ServerCommandLine& out);

}  // namespace velquiz_server
