#include "game/services/SceneAction.h"

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"

namespace Velquiz {

void SceneAction::Invoke() const {
  for (const auto& call : calls) engine::World::current().SendMessage(call.target, call.operation, call.argument);
  // A copy: a listener may change the list.
  const auto listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener) listener();
}

void to_json(nlohmann::json& out, const SceneAction& action) {
  out = nlohmann::json::array();
  for (const auto& call : action.calls)
    out.push_back({{"target", call.target}, {"operation", call.operation}, {"argument", call.argument}});
}

void from_json(const nlohmann::json& in, SceneAction& action) {
  action.calls.clear();
  for (const auto& entry : in) {
    action.calls.push_back({entry.value("target", std::string()), entry.value("operation", std::string()),
                            entry.value("argument", std::string())});
  }
}

}  // namespace Velquiz
