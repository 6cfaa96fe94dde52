#pragma once

namespace engine {
class World;
}

namespace velquiz_app {

// SIGTERM, SIGINT and SIGHUP end a run the way a closed window does: the frame under way
// finishes, the quit step runs and the saves still queued are written before the exit. A
// second one of them ends the process at once (128 + the signal); every file on disk is then
// whole, as each is replaced atomically.
void InstallQuitSignals();
// Turns a received signal into the world's quit request at the end of each frame.
void QuitWorldOnSignal(engine::World& world);
// The first quit signal received, 0 when none was.
int QuitSignal();

}  // namespace velquiz_app
