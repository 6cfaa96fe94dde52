/*
 * Fills one poll bar with a percentage and a letter, and marks it disposed when it is removed. Any
 * widget that is not set is skipped.
 */
#include "game/screens/SliderItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "game/screens/TextFormat.h"

ENGINE_REGISTER_COMPONENT(Velquiz::SliderItem, "SliderItem")

namespace Velquiz {

void SliderItem::Reflect(engine::FieldVisitor& fields) {
  fields("_percent", _percent);
  fields("_letter", _letter);
  fields("_slider", _slider);
}

engine::Slider* SliderItem::slider() const {
  if (auto* set = _slider.get()) return set;
  return gameObject().GetComponent<engine::Slider>().get();
}

void SliderItem::InitSliderItem(std::int32_t percent, const std::string& letter) {
  if (auto* text = _percent.get()) text->setText(FormatText("{0}%", {std::to_string(percent)}));
  if (auto* text = _letter.get()) text->setText(letter);
  // The slider takes a fraction, so 45 percent becomes 0.45. Its change listeners are not called.
  if (auto* bar = slider()) bar->SetValueWithoutNotify(static_cast<float>(percent) / 100.0f);
}

void SliderItem::Dispose() {
  // The flag is set at once because the object itself lives until the end of the frame.
  disposed_ = true;
  gameObject().world().Destroy(gameObject());
}

}  // namespace Velquiz
