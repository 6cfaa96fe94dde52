/*
 * Picks the error text of a failed request or the body of any other, and escapes it behind a
 * label.
 */
#include "game/services/ServerAnswer.h"

#include "engine/core/LogEscape.h"

namespace Velquiz {

std::string ServerAnswerForLog(const engine::WebRequestResult& result) {
  if (result.isError()) return "= Request Error: " + engine::OutsideTextForLog(result.error);
  return "= Request responce: " + engine::OutsideTextForLog(result.text);
}

}  // namespace Velquiz
