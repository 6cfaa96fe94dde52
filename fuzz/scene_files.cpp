// Feeds arbitrary text to the scene and prefab readers: the text as a scene, then as a
// prefab and an instance of it, each in a fresh world.
#include <memory>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  engine::Resources::resetRoot();  // prefabs named in the text come from the shipped assets
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = nlohmann::json::parse(fuzz_support::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    (void)world.LoadSceneFromJson(json, "fuzz");
  }
  {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    if (auto prefab = world.LoadPrefabFromJson(json, "fuzz")) (void)world.Instantiate(*prefab);
  }
  return 0;
}
