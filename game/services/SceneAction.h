#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Velquiz {

// One call wired in the scene: an operation, with an optional text argument, for the object
// of that name (an active one) or path (active or not). It can call what a button's bindings
// can: "SetActive" with "True" or "False", or an operation a component of the object takes.
struct SceneCall {
  std::string target;
  std::string operation;
  std::string argument;
};

// A callback without argument set up in the scene file, as a list of calls:
// [{"target": "Menu/Banner", "operation": "Show", "argument": ""}].
// Listeners added in code run after the scene's calls; they are not stored or cloned.
class SceneAction {
 public:
  std::vector<SceneCall> calls;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Main thread.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

void to_json(nlohmann::json& out, const SceneAction& action);
void from_json(const nlohmann::json& in, SceneAction& action);

}  // namespace Velquiz
