#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/core/HintType.h"
#include "game/core/IHintDisplay.h"
#include "game/foundation/SingletonMono.h"
#include "game/links/HintLinks.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace Velquiz {

// Applies each hint once its video has paid for it: slides two wrong answers away, opens the
// audience poll or the expert, or swaps the question for another of the same difficulty; and
// closes the hint displays when an answer is judged, on a 50:50 or a swap, and on every reset.
class HintController final : public SingletonMono<HintController> {
 public:
  void HideHints();

  // The displays in use (null when the scene has none) and the object that holds them.
  IHintDisplay* audienceContainer();
  IHintDisplay* savantContainer();
  engine::GameObject* hinsContainer();

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnUseHint(HintType type);
  void HideTwoWrongAnswers();
  void SwapQuestion();
  void ShowDisplay(IHintDisplay* display);
  void FindDisplays();

  // Scene values; whatever is not set is found in the scene when first needed.
  engine::Ref<engine::GameObject> _hinsContainer;
  engine::Ref<engine::GameObject> _audienceContainer;
  engine::Ref<engine::GameObject> _savantContainer;

  engine::Ref<engine::Component> audience_;
  engine::Ref<engine::Component> savant_;
  engine::ConnectionBag subscriptions_;
  engine::ScopedConnection gameReset_;
};

}  // namespace Velquiz
