#pragma once

#include "game/core/HintType.h"

namespace Velquiz {

// A hint display over the question screen (the audience poll, the expert), as the hint
// controller drives it. The display component implements this next to engine::Component, so
// the controller finds it on the object set in the scene, or in the scene itself.
class IHintDisplay {
 public:
  virtual ~IHintDisplay() = default;
  // The hint whose display this is.
  virtual HintType displayedHint() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace Velquiz
