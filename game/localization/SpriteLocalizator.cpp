/*
 * Reads and writes the sprite name of the SpriteRenderer on the same object; both directions go
 * through renderer(), which looks the component up and keeps it for later calls.
 */
#include "game/localization/SpriteLocalizator.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(NimbLocalization::SpriteLocalizator, "SpriteLocalizator")

namespace NimbLocalization {

engine::SpriteRenderer* SpriteLocalizator::renderer() {
  if (!_sr) _sr = gameObject().GetComponent<engine::SpriteRenderer>();
  return _sr.get();
}

std::string SpriteLocalizator::sprite() {
  auto* sr = renderer();
  // A missing renderer reads as an empty name without a log entry; setSprite() is the one that
  // warns.
  return sr ? sr->sprite() : std::string();
}

void SpriteLocalizator::setSprite(std::string value) {
  if (auto* sr = renderer()) {
    sr->setSprite(std::move(value));
  } else {
    engine::Log::warning("SpriteLocalizator on " + gameObject().path() + " has no SpriteRenderer");
  }
}

}  // namespace NimbLocalization
