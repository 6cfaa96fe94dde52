#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Slider;
class TextGraphic;
}  // namespace engine

namespace Velquiz {

// One bar of the audience poll: the answer's letter, its share as a bar and as "N%".
class SliderItem final : public engine::Component {
 public:
  void InitSliderItem(std::int32_t percent, const std::string& letter);
  // Removes the bar (at the end of the frame); a disposed bar no longer counts.
  void Dispose();
  bool isDisposed() const { return disposed_; }

  // The bar widget: the one set in the scene, else the one on this object.
  engine::Slider* slider() const;

  void Reflect(engine::FieldVisitor& fields) override;

 private:
  engine::Ref<engine::TextGraphic> _percent;
  engine::Ref<engine::TextGraphic> _letter;
  engine::Ref<engine::Slider> _slider;
  bool disposed_ = false;
};

}  // namespace Velquiz
