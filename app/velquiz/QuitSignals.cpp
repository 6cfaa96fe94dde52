#include "app/velquiz/QuitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include "engine/scene/World.h"

namespace velquiz_app {
namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t received = 0;

extern "C" void onQuitSignal(int sig) {
  if (received != 0) ::_exit(128 + sig);
  received = sig;
}

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kQuitSignals) sigaddset(&action.sa_mask, sig);
  // Blocking calls (a loopback transfer, a file write) go on rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  for (int sig : kQuitSignals) ::sigaction(sig, &action, nullptr);
}

void QuitWorldOnSignal(engine::World& world) {
  // The last phase of a frame, so that a signal never cuts one short.
  world.addFrameHook(engine::FramePhase::Render, [&world] {
    if (received != 0) world.requestQuit();
  });
}

int QuitSignal() { return received; }

}  // namespace velquiz_app
