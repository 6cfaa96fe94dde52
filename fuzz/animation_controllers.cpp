// Feeds arbitrary text to the animation controller reader ({"animations": [clips]}), then
// plays every clip it reads on an animator for a few frames.
#include <exception>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/ui/Animator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::isolate();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<engine::AnimationClip> clips;
  try {
    // As the animator reads a controller asset.
    clips = nlohmann::json::parse(fuzz_support::text(data, size))
                .at("animations")
                .get<std::vector<engine::AnimationClip>>();
  } catch (const std::exception&) {
    return 0;
  }
  if (clips.size() > 16) return 0;
  engine::World world(std::make_unique<engine::SimulatedClock>());
  const auto scene = nlohmann::json::parse(R"({"objects": [{"name": "Animated",
      "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "CanvasGroup"}, {"type": "Animator"}],
      "children": [{"name": "Child", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})");
  if (!world.LoadSceneFromJson(scene, "fuzz")) return 0;
  auto animator = world.Find("Animated")->GetComponent<engine::Animator>();
  if (!animator) return 0;
  for (auto& clip : clips) animator->addAnimation(clip);
  for (const auto& clip : clips) {
    (void)clip.duration();
    animator->Play(clip.name);
    (void)animator->normalizedTime();
    world.advanceFrames(3);
  }
  return 0;
}
