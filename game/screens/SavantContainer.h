#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/IHintDisplay.h"
#include "game/links/HintLinks.h"

namespace engine {
class TextGraphic;
}

namespace Velquiz {

// The expert: one of four translated phrases and the letter of the correct answer (the
// expert is always right). Any hint closes it; its own opens it again on the next frame.
class SavantContainer final : public engine::Component, public IHintDisplay {
 public:
  static constexpr const char* PHRASE_KEYS[] = {"savant_phrase_1", "savant_phrase_2", "savant_phrase_3",
                                                "savant_phrase_4"};

  HintType displayedHint() const override { return HintType::Savante; }
  // Fills the letter and a phrase now and shows the expert on the next frame.
  void Show() override;
  void Hide() override;

  // The phrases, once looked up (in the language of that moment).
  const std::vector<std::string>& phrases() const { return _phrases; }

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::TextGraphic> _letter;
  engine::Ref<engine::TextGraphic> _phrase;
  std::vector<std::string> _phrases;
  bool phrasesBuilt_ = false;
  engine::ScopedConnection useHint_;
};

}  // namespace Velquiz
