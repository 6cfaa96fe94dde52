#pragma once

#include <string_view>

namespace Velquiz {

// The game's states, raised by GameplayController::onStateChanged.
enum class State : int { MENU = 0, GAME = 1, GAME_OVER = 2, GAME_WIN = 3 };

std::string_view ToString(State state);

}  // namespace Velquiz
