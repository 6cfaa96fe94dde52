/*
 * Forwards the component's enable and disable callbacks to two bound call lists, both behind one
 * check of the world's state.
 */
#include "engine/ui/ShownEvents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(engine::ShownEvents, "ShownEvents")

namespace engine {

void ShownEvents::Reflect(FieldVisitor& f) {
  shown_.reflect(f, "onShown");
  hidden_.reflect(f, "onHidden");
}

// A change refused here is dropped, not queued for the first frame.
bool ShownEvents::running() const { return Time::frameCount() > 0 && !gameObject().world().tornDown(); }

void ShownEvents::OnEnable() {
  if (running()) shown_.invoke(*this);
}

void ShownEvents::OnDisable() {
  if (running()) hidden_.invoke(*this);
}

}  // namespace engine
