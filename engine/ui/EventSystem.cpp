/*
 * Finds the handler under a screen point through the frame builder's touch targets and routes
 * presses, releases, drags and hovering to it. Presses are kept per pointer id, while the hover
 * slot is shared by all pointers. Handlers are stored beside a weak reference to their component,
 * so one destroyed between events is skipped.
 */
#include "engine/ui/EventSystem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/FrameBuilder.h"

namespace engine {

PointerHandler* EventSystem::Target::get() const {
  auto c = component.lock();
  return c && !c->destroyed() ? handler : nullptr;
}

EventSystem::Target EventSystem::targetAt(Vector2 position) const {
  GameObject* hit = frames_.raycast(position);
  for (GameObject* go = hit; go; go = go->parent())
    for (const auto& c : go->components())
      if (auto* handler = component_cast<PointerHandler>(c.get());
          handler && !c->destroyed() && c->isActiveAndEnabled())
        return {c, handler};
  return {};
}

Component* EventSystem::handlerAt(Vector2 position) const { return targetAt(position).component.lock().get(); }

PointerEventData EventSystem::eventFor(const Target& target, Vector2 position, int pointerId) const {
  PointerEventData e;
  e.position = position;
  e.pointerId = pointerId;
  if (auto component = target.component.lock())
    if (auto geometry = frames_.geometryOf(component->gameObject())) {
      e.rect = geometry->rect;
      // A transform that cannot be inverted leaves localPosition at its default.
      if (auto inverse = geometry->toScreen.inverse()) e.localPosition = inverse->apply(position);
    }
  return e;
}

void EventSystem::pointerDown(Vector2 position, int pointerId) {
  Target target = targetAt(position);
  pressed_[pointerId] = target;
  if (PointerHandler* h = target.get()) h->OnPointerDown(eventFor(target, position, pointerId));
}

void EventSystem::pointerUp(Vector2 position, int pointerId) {
  auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return;
  const Target pressed = it->second;
  // Copied and erased before any callback, so a handler that calls reset() or feeds in new input
  // does not disturb this release.
  pressed_.erase(it);
  PointerHandler* h = pressed.get();
  if (!h) return;
  h->OnPointerUp(eventFor(pressed, position, pointerId));
  // Searched again after OnPointerUp: a handler that hides itself there is no longer found and
  // gets no click.
  const Target under = targetAt(position);
  if (under.get() == h) h->OnPointerClick(eventFor(pressed, position, pointerId));
}

void EventSystem::pointerMove(Vector2 position, int pointerId) {
  if (auto it = pressed_.find(pointerId); it != pressed_.end())
    if (PointerHandler* h = it->second.get()) h->OnDrag(eventFor(it->second, position, pointerId));
  const Target under = targetAt(position);
  // A hovered handler that has since been destroyed reads as null and gets no exit call.
  if (under.get() != hovered_.get()) {
    if (PointerHandler* old = hovered_.get()) old->OnPointerExit(eventFor(hovered_, position, pointerId));
    hovered_ = under;
    if (PointerHandler* now = hovered_.get()) now->OnPointerEnter(eventFor(hovered_, position, pointerId));
  }
}

void EventSystem::reset() {
  pressed_.clear();
  hovered_ = {};
}

}  // namespace engine
