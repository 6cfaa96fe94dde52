#include "engine/ui/UiComponents.h"

namespace {

// The screens' scene files name the engine's widgets; a program that links the game but
// never starts the UI runtime (a headless test, a bot) must still be able to build them.
const bool engineUiRegistered = (engine::RegisterUiComponents(), true);

}  // namespace
