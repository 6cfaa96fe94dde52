#pragma once

#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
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
  void ShowDecor();

  engine::Ref<engine::TextGraphic> _textHeader;
  engine::Ref<engine::ParticleSystem> _particle;
  // The look of each ending: shown only for a win, only for a loss.
  engine::Ref<engine::GameObject> _winDecor;
  engine::Ref<engine::GameObject> _loseDecor;
  // Particle colours of each ending (confetti for a win, the kept coins for a loss).
  std::vector<engine::Color> _winParticleColors;
  std::vector<engine::Color> _loseParticleColors;
};

}  // namespace Velquiz
