#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Slot.h"

namespace Velquiz {

// What the gameplay controller asks of other parts of the game: the screens above it, the stats
// sender and the ads facade below it (which must not include the core), and the continue offer.
// Each installs itself here while it lives; a part that is not there (yet, or in a test) is
// simply not called.
class IProgressPopup {
 public:
  virtual ~IProgressPopup() = default;
  // Opens (in winning mode) or closes the ladder popup.
  virtual void ToggleProgress(bool value, bool isWinning) = 0;
};

class IScoreSubmitter {
 public:
  virtual ~IScoreSubmitter() = default;
  virtual void SubmitScore(int score, bool isNewRecord) = 0;
  // A custom event for the statistics server ("type" and its values); ignored by submitters
  // that do not send them.
  virtual void SubmitCustomStats(const std::map<std::string, std::string>& /*stats*/, bool /*isNewRecord*/) {}
};

class IInterstitialRequester {
 public:
  virtual ~IInterstitialRequester() = default;
  virtual void ShowInterstitial() = 0;
};

class IOneMoreChance {
 public:
  virtual ~IOneMoreChance() = default;
  virtual void setCallbacks(std::function<void()> onChance, std::function<void()> onFail) = 0;
  // Shows the continue offer, or calls onFail at once when it cannot be offered.
  virtual void Activate(std::function<void()> onChance, std::function<void()> onFail) = 0;
};

struct GameplayLinks {
  static inline constinit engine::Slot<IProgressPopup> progressPopup;
  static inline constinit engine::Slot<IScoreSubmitter> scoreSubmitter;
  static inline constinit engine::Slot<IInterstitialRequester> interstitials;
  static inline constinit engine::Slot<IOneMoreChance> oneMoreChance;
  // The answer buttons' class-wide event: raised with whether the chosen answer is correct.
  static engine::Event<bool>& answerItemClicked() {
    static engine::Event<bool> event;
    return event;
  }
};

}  // namespace Velquiz
