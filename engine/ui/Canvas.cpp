/*
 * Answers questions about canvases and groups by walking up the parents of an object, and lists
 * their fields for reflection.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(engine::Canvas, "Canvas")
ENGINE_REGISTER_COMPONENT(engine::GraphicRaycaster, "GraphicRaycaster")
ENGINE_REGISTER_COMPONENT(engine::CanvasGroup, "CanvasGroup")

namespace engine {

const char* ToString(RenderMode mode) {
  switch (mode) {
    case RenderMode::ScreenSpaceOverlay: return "ScreenSpaceOverlay";
    case RenderMode::ScreenSpaceCamera: return "ScreenSpaceCamera";
    case RenderMode::WorldSpace: return "WorldSpace";
  }
  return "ScreenSpaceOverlay";
}

// Only enabled canvases on ancestors count, so a canvas under a disabled one is still a root.
bool Canvas::isRootCanvas() const {
  for (const GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

void CanvasGroup::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

bool GroupsAllowInteraction(const GameObject& object) {
  for (const GameObject* go = &object; go; go = go->parent()) {
    for (const auto& c : go->components()) {
      const auto* group = component_cast<CanvasGroup>(c.get());
      if (!group || group->destroyed() || !group->enabled()) continue;
      // Tested before ignoreParentGroups, so a group that ignores its parents can still block by
      // itself. If it allows interaction, the walk ends there and a non-interactable group further
      // up has no effect.
      if (!group->interactable()) return false;
      if (group->ignoreParentGroups()) return true;
    }
  }
  return true;
}

}  // namespace engine
