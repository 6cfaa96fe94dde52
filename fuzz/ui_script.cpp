// Feeds arbitrary text to the UI script reader, and runs what it reads (steps that write
// files left out, waits kept short) against the widget showcase.
//
// Most of the time of an input went to building its scene, so the scene is made cheap: the
// showcase prefab is read and parsed once, and each input builds its objects straight from
// that tree (no prefab file, no template to copy). Decorations that repeat a component kind
// found elsewhere in it are left out; every kind a script can reach (buttons, toggle, dropdown,
// slider, plain and rich text, a filled image, the animated popup under a canvas group, the
// layout group) stays, under the same paths. Each input still gets a fresh world, so nothing
// carries over from one input to the next.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/json/NumberText.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"

namespace {

nlohmann::json scene;

// Objects of the showcase that only repeat what others there already exercise.
constexpr const char* kLeftOut[] = {"Background",         "Title",
                                    "Countdown/Number",   "Panel/LanguageDropdown/Arrow",
                                    "Panel/Volume/Track", "Popup/Card/CloseButton/Label"};

// Reads the first argument and dereferences the parsed number without a check, so a wait or frames
// step must already carry a numeric argument when it gets here. A wait of 0.5 or 30 frames still
// passes; 0.6 or 31 does not.
bool cheap(const engine::ScriptStep& step) {
  if (step.verb == "screenshot") return false;
  if (step.verb == "wait") return *engine::parseDouble(step.args[0]) <= 0.5;
  if (step.verb == "frames") return *engine::parseInt64(step.args[0]) <= 30;
  return true;
}

// Removes the object at `path` (child names from `object` down) from a stored tree.
void leaveOut(nlohmann::json& object, std::string_view path) {
  const auto slash = path.find('/');
  const auto name = path.substr(0, slash);
  auto children = object.find("children");
  if (children == object.end() || !children->is_array()) return;
  for (auto child = children->begin(); child != children->end(); ++child) {
    if (!child->is_object() || child->value("name", "") != name) continue;
    if (slash == std::string_view::npos)
      children->erase(child);
    else
      leaveOut(*child, path.substr(slash + 1));
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  engine::Resources::resetRoot();
  const auto text = engine::Resources::loadText("prefabs/ui/Showcase");
  auto showcase = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!showcase.is_object()) {
    // Without its scene every input would pass untested.
    std::fprintf(stderr, "fuzz_ui_script: the widget showcase prefab could not be read\n");
    std::abort();
  }
  for (const char* path : kLeftOut) leaveOut(showcase, path);
  scene = {{"objects", nlohmann::json::array({std::move(showcase)})}};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = engine::ParseUiScript(fuzz_support::text(data, size));
  if (parsed.error && parsed.error->line < 1) __builtin_trap();
  if (parsed.error || parsed.steps.empty() || parsed.steps.size() > 20) return 0;
  std::vector<engine::ScriptStep> steps;
  for (const auto& step : parsed.steps)
    if (cheap(step)) steps.push_back(step);
  engine::World world(std::make_unique<engine::SimulatedClock>());
  engine::SoftwareRenderer renderer({270, 480});
  engine::UiRuntime ui(world, renderer);
  if (!world.LoadSceneFromJson(scene, "showcase")) return 0;
  engine::UiScriptRunner runner(ui);
  (void)runner.run(steps);
  return 0;
}
