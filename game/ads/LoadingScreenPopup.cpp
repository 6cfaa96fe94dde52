#include "game/ads/LoadingScreenPopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/TextGraphic.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::LoadingScreenPopup, "LoadingScreenPopup")

namespace AdNetworks {
namespace {

engine::Ref<LoadingScreenPopup>& registered() {
  static engine::Ref<LoadingScreenPopup> slot;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::World::addTeardownHook([] { slot.reset(); });
  }
  return slot;
}

float lerp(float a, float b, float x) { return a + (b - a) * std::clamp(x, 0.0f, 1.0f); }

}  // namespace

LoadingScreenPopup* LoadingScreenPopup::instance() {
  auto& slot = registered();
  if (auto* live = slot.get()) return live;
  auto* world = engine::World::currentOrNull();
  if (!world) return nullptr;
  slot = world->FindObjectOfType<LoadingScreenPopup>();
  return slot.get();
}

void LoadingScreenPopup::Reflect(engine::FieldVisitor& fields) {
  nlohmann::json timingsJson = _timings;
  fields("_timings", timingsJson);
  if (fields.reading() && timingsJson.is_object()) _timings = timingsJson.get<AdsLoadingScreenTimings>();
  fields("isSetLegacy", isSetLegacy);
  fields("_timeAdsBreakCounting", _timeAdsBreakCounting);
  fields("_adsBreakCountingTicks", _adsBreakCountingTicks);
  fields("_panel", _panel);
  fields("_textCountdown", _textCountdown);
  fields("_counterPanel", _counterPanel);
  fields("_isTimeStop", _isTimeStop);
}

void LoadingScreenPopup::Awake() {
  auto& slot = registered();
  if (!slot) {
    slot = selfRef<LoadingScreenPopup>();
    gameObject().world().DontDestroyOnLoad(gameObject());
  }
  // The ad units and the manager reach the registered screen through this slot.
  if (slot.get() == this) link_ = AdsBreakScreen::slot.install(*this);
}

void LoadingScreenPopup::OnDestroy() {
  link_.reset();
  if (registered().get() == this) registered().reset();
  if (State() && _isTimeStop) engine::Time::setTimeScale(_timescale);
}

float LoadingScreenPopup::timeAdsBreakCounting() const {
  return isSetLegacy ? _timeAdsBreakCounting : timings().timeToShow();
}

int LoadingScreenPopup::_startingCount() const {
  return isSetLegacy ? _adsBreakCountingTicks + 1 : timings().startingCount();
}

void LoadingScreenPopup::SetTimings(const AdsLoadingScreenTimings* value) {
  if (value) {
    _timingsCurrent = *value;
  } else {
    _timingsCurrent.reset();
  }
}

bool LoadingScreenPopup::State() const {
  const engine::GameObject* panel = _panel.get();
  return panel && panel->activeSelf();
}

void LoadingScreenPopup::setState(bool value) {
  engine::GameObject* panel = _panel.get();
  if (!panel) return;
  const bool wasActive = panel->activeSelf();
  panel->SetActive(value);
  // Only a real change moves the time scale: a second activation must not save the stopped 0.
  if (_isTimeStop && value != wasActive) {
    if (value) {
      _timescale = engine::Time::timeScale();
      engine::Time::setTimeScale(0.0f);
    } else {
      engine::Time::setTimeScale(_timescale);
    }
  }
  if (value) timeEnabled = engine::Time::unscaledTime();
}

float LoadingScreenPopup::TimeSinceShowed() const { return engine::Time::unscaledTime() - timeEnabled; }

void LoadingScreenPopup::Show(std::shared_ptr<AdUnit> unit, std::function<void()> onShow,
                              std::function<void()> onFail) {
  _adUnit = std::move(unit);
  // Followed while the screen is up; the routine reads the status itself.
  unitStatus_ =
      _adUnit ? engine::connect(_adUnit->onStatusChanged, [](AdUnit::LoadStatus) {}) : engine::ScopedConnection{};
  _actionOnShow = std::move(onShow);
  _onFail = std::move(onFail);
  // A request whose routine has already handed its ad over (the screen waits for that ad's
  // close) does not hold the new one back: the new one gets a routine of its own.
  if (_isShowing && _isWaiting) {
    timer = 0.0f;
    return;
  }
  if (isAdsBreak) {
    StartCoroutine(Showing(selfRef<LoadingScreenPopup>(), timeAdsBreakCounting(), true));
  } else {
    StartCoroutine(Showing(selfRef<LoadingScreenPopup>(), 0.001f, false));
  }
}

void LoadingScreenPopup::setCountdownText(int value) {
  engine::GameObject* object = _textCountdown.get();
  if (engine::TextGraphic* text = object ? engine::FindText(*object) : nullptr) text->setText(std::to_string(value));
}

engine::Routine LoadingScreenPopup::Showing(engine::Ref<LoadingScreenPopup> self, float preShowTime, bool isCountdown) {
  self->setState(true);
  self->_isShowing = true;
  self->_isWaiting = true;
  co_await engine::NextFrame{};
  if (!self) co_return;

  // The countdown.
  self->timer = 0.0f;
  while (self->_isShowing && self->timer < preShowTime) {
    if (isCountdown) {
      const float shown = lerp(static_cast<float>(self->_startingCount() + 1), 0.0f, self->timer / preShowTime);
      self->setCountdownText(static_cast<int>(std::floor(shown)));
    }
    co_await engine::NextFrame{};
    if (!self) co_return;
    self->timer += engine::Time::unscaledDeltaTime();
  }

  // The wait for the unit's load.
  self->timer = 0.0f;
  const auto loaded = [&self] { return self->_adUnit && self->_adUnit->loadStatus() == AdUnit::LoadStatus::loaded; };
  while (self->_isShowing && !loaded() && self->timer < _timeToShow) {
    co_await engine::NextFrame{};
    if (!self) co_return;
    self->timer += engine::Time::unscaledDeltaTime();
  }

  self->_isWaiting = false;
  if (self->_isShowing && self->timer < _timeToShow) {
    engine::Log::log("###Spinner: Show Action!");
    if (auto onShow = self->_actionOnShow) onShow();
  }
  if (self && self->timer >= _timeToShow) {
    engine::Log::log("###Spinner: FAIL Action!");
    if (auto onFail = self->_onFail) onFail();
  }
}

void LoadingScreenPopup::Hide() {
  if (!_isShowing) return;
  engine::Log::log("##### HIDE");
  unitStatus_.reset();
  _isShowing = false;
  _isWaiting = false;
  _adUnit.reset();
  _actionOnShow = nullptr;
  _onFail = nullptr;
  // A routine still running ends at its next step without calling anything.
  timer = 5.0f;
  setState(false);
}

void LoadingScreenPopup::HideFor(const AdUnit* unit) {
  if (unit && _adUnit && _adUnit.get() != unit) return;
  Hide();
}

void LoadingScreenPopup::Update() {
  if (!State()) return;
  // While the unit's ad is on screen the game stays stopped, as a phone pauses the game under
  // a full-screen ad; the unit hides the screen when its ad closes or fails. A show refused
  // at display leaves the unit `showing` with no ad and no close to come: that one is hidden.
  if (_adUnit && _adUnit->isAdOnScreen()) return;
  // The safety hide: a request never holds the screen (and the stopped game) for long.
  if (TimeSinceShowed() > std::max(_timeToShow, timeAdsBreakCounting()) + 0.2f) Hide();
}

}  // namespace AdNetworks
