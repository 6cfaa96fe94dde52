/*
 * Runs the calls a scene lists for an action and then the listeners added in code. Each call looks
 * up its object and hands it the operation; a missing object or an operation nobody takes is
 * logged, and the next call still runs. The call list is also read from and written to a JSON
 * array.
 */
#include "game/services/SceneAction.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/PersistentCalls.h"

namespace Velquiz {

namespace {

void run(const SceneCall& call) {
  engine::World& world = engine::World::current();
  // A hidden object is not found by name; by its path it can still be shown.
  engine::GameObject* target = world.Find(call.target).get();
  if (!target) target = world.findByPath(call.target);
  if (!target) {
    engine::Log::error("SceneAction: object '" + call.target + "' not found for " + call.operation);
    return;
  }
  if (!engine::CallOperation(*target, call.operation, call.argument))
    engine::Log::error("SceneAction: nothing on '" + target->path() + "' takes " + call.operation);
}

}  // namespace

void SceneAction::Invoke() const {
  // Objects are looked up one call at a time, so a later call sees what an earlier one showed or
  // hid.
  for (const auto& call : calls) run(call);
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
  // Reading replaces the calls but leaves the listeners in place.
  action.calls.clear();
  for (const auto& entry : in) {
    action.calls.push_back({entry.value("target", std::string()), entry.value("operation", std::string()),
                            entry.value("argument", std::string())});
  }
}

}  // namespace Velquiz
