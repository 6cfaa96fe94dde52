#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/IHintDisplay.h"
#include "game/links/HintLinks.h"

namespace Velquiz {

class SliderItem;

// The audience poll: one bar per answer button, in display order, the correct answer always
// with the largest share (50 to 89 of 100). The bars are made on each show and removed on
// each hide; any other hint closes the poll.
class AudienceContainer final : public engine::Component, public IHintDisplay {
 public:
  HintType displayedHint() const override { return HintType::Audience; }
  // Makes the bars now and shows the poll on the next frame.
  void Show() override;
  void Hide() override;

  // The shares for `count` answers, summing to 100: the first (the correct answer's) from 50
  // to 89, each of the others at least 1 and smaller than the first.
  static std::vector<std::int32_t> GenerateSliderPercents_(int count);
  // The bars now under the poll, in order.
  std::vector<SliderItem*> bars() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void GenerateAudienceHelp(const std::vector<HintAnswer>& answers);

  engine::Ref<SliderItem> _sliderPrefab;
  engine::ScopedConnection useHint_;
};

}  // namespace Velquiz
