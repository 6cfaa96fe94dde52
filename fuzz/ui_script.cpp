// Feeds arbitrary text to the UI script reader, and runs what it reads (steps that write
// files left out, waits kept short) against the widget showcase.
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/json/NumberText.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"

namespace {

// Parsed once at startup and only read afterwards, so every input starts from the same scene. A
// file that cannot be opened or parsed leaves a discarded value, and each run then stops before
// building a world.
nlohmann::json showcase;

// Reads the first argument and dereferences the parsed number without a check, so a wait or frames
// step must already carry a numeric argument when it gets here. A wait of 0.5 or 30 frames still
// passes; 0.6 or 31 does not.
bool cheap(const engine::ScriptStep& step) {
  if (step.verb == "screenshot") return false;
  if (step.verb == "wait") return *engine::parseDouble(step.args[0]) <= 0.5;
  if (step.verb == "frames") return *engine::parseInt64(step.args[0]) <= 30;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  engine::Resources::resetRoot();
  std::ifstream in(std::string(VELQUIZ_SOURCE_ASSETS) + "/../tests/app/data/showcase.scene.json");
  std::stringstream text;
  text << in.rdbuf();
  showcase = nlohmann::json::parse(text.str(), nullptr, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = engine::ParseUiScript(fuzz_support::text(data, size));
  if (parsed.error && parsed.error->line < 1) __builtin_trap();
  if (parsed.error || parsed.steps.empty() || parsed.steps.size() > 20 || showcase.is_discarded()) return 0;
  std::vector<engine::ScriptStep> steps;
  for (const auto& step : parsed.steps)
    if (cheap(step)) steps.push_back(step);
  // Built anew for each input so that no state carries over. The renderer and UI are declared
  // after the world they work on and are therefore destroyed before it.
  engine::World world(std::make_unique<engine::SimulatedClock>());
  engine::SoftwareRenderer renderer({270, 480});
  engine::UiRuntime ui(world, renderer);
  if (!world.LoadSceneFromJson(showcase, "showcase")) return 0;
  engine::UiScriptRunner runner(ui);
  (void)runner.run(steps);
  return 0;
}
