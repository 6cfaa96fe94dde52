#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
class TextGraphic;
}  // namespace engine

namespace Velquiz {

// The end of a game: won or lost, with the amount, a burst of confetti that lasts longer the
// higher the rung, and the amount's report to the stats server. A game that won nothing
// goes straight back to the menu instead.
class PopupEndGame final : public engine::Component {
 public:
  static constexpr float PARTICLE_SECONDS_PER_RUNG = 0.333f;

  void OnClickContinue();

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowHeader();
  void PlayParticles();

  engine::Ref<engine::TextGraphic> _textHeader;
  engine::Ref<engine::ParticleSystem> _particle;
};

}  // namespace Velquiz
