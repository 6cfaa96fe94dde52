#include "engine/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

extern char** environ;

namespace engine {
namespace {

// The desktop opener: xdg-open started directly (never through a shell), if it is installed.
void systemOpener(const std::string& url) {
  if (::access("/usr/bin/xdg-open", X_OK) != 0) {
    Log::warning("No URL opener on this system; open it yourself: " + url);
    return;
  }
  std::string program = "/usr/bin/xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    Log::warning("Could not start the URL opener for " + url);
    return;
  }
  // xdg-open returns quickly after handing over; reap it so no zombie is left.
  int status = 0;
  ::waitpid(pid, &status, 0);
}

std::function<void(const std::string&)>& opener() {
  static std::function<void(const std::string&)> current = systemOpener;
  return current;
}

}  // namespace

void Application::OpenURL(std::string_view url) {
  const std::string address(url);
  Log::log("Open URL: " + address);
  opener()(address);
}

void Application::setUrlOpener(std::function<void(const std::string&)> handler) { opener() = std::move(handler); }

void Application::Quit() {
  if (World* world = World::currentOrNull()) world->requestQuit();
}

void Application::reset() { opener() = systemOpener; }

}  // namespace engine
