/*
 * Gives a state's name as text; a value that matches none of the cases reads as "MENU".
 */
#include "game/core/State.h"

namespace Velquiz {

std::string_view ToString(State state) {
  switch (state) {
    case State::MENU: return "MENU";
    case State::GAME: return "GAME";
    case State::GAME_OVER: return "GAME_OVER";
    case State::GAME_WIN: return "GAME_WIN";
  }
  return "MENU";
}

}  // namespace Velquiz
