/*
 * Simulates an ad mediation SDK inside the game, with loads, full-screen ads and banners whose
 * chances and delays come from one seeded generator. Load, show and initialise calls do not raise
 * their result events themselves: they queue an action through after(), and Step runs the due
 * ones, then handles banner refreshes and the ad on screen. A filled load marks its unit ready, a
 * show uses that up, and the single ad on screen lives in fullscreen_ until it closes. Clicks,
 * rewards and closes are reported at once. Everything runs on the main thread except the
 * interstitial hidden event, which thread_ raises while the main thread waits.
 */
#include "platform/ads/SimulatedAdSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/app/AppPauseTracker.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "platform/ads/SimulatedAdSdkDriver.h"
#include "platform/texts/StandInTexts.h"

namespace platform::ads {
namespace {

constexpr int kLayerSortingOrder = 40000;  // above every canvas of the game and the popups
// Delay for answering an initialize call made after the SDK has already initialised.
constexpr double kReportAgainDelay = 0.05;
// Reported both when no ad is loaded and when another ad is already on screen.
constexpr int kNotReadyCode = -24;
constexpr const char* kFullscreenPrefab = "prefabs/ads/SimulatedFullscreenAd";
constexpr const char* kBannerPrefab = "prefabs/ads/SimulatedBanner";

// The player's language when the game's table has the text.
std::string localized(std::string_view key, std::string_view english) {
  return platform::texts::StandInTexts::get(key, english);
}

void setText(engine::GameObject& root, std::string_view path, const std::string& text) {
  // A child or text widget the prefab lacks is skipped without a message; the two helpers below do
  // the same.
  if (engine::GameObject* go = root.findChild(path))
    if (engine::TextGraphic* widget = engine::FindText(*go)) widget->setText(text);
}

void setActive(engine::GameObject& root, std::string_view path, bool value) {
  if (engine::GameObject* go = root.findChild(path)) go->SetActive(value);
}

template <typename F>
void onClick(engine::GameObject& root, std::string_view path, F action) {
  // Each call adds one more handler, so wire a button once per view.
  if (engine::GameObject* go = root.findChild(path))
    if (auto button = go->GetComponent<engine::Button>()) button->onClick.subscribe(action);
}

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(AdSdkSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), self_(std::make_shared<SimulatedAdSdk*>(this)) {}

SimulatedAdSdk::~SimulatedAdSdk() {
  // The thread goes first because its jobs use this object. Dropping self_ next makes the weak
  // pointers in the button handlers fail to lock, so a click on a view that outlives the SDK does
  // nothing.
  thread_.shutdown();
  self_.reset();
  if (auto* world = engine::World::currentOrNull()) {
    if (auto* driver = driver_.get()) world->Destroy(driver->gameObject());
    if (auto* view = layer_.get()) world->Destroy(*view);
  }
}

// ---- time

void SimulatedAdSdk::ensureDriver() {
  if (driver_) return;
  // Without a world there is no driver yet; queued work stays in scheduled_, and the next call
  // tries again.
  auto* world = engine::World::currentOrNull();
  if (!world) return;
  auto object = world->CreateGameObject("SimulatedAdSdk");
  world->DontDestroyOnLoad(*object);
  driver_ = object->AddComponent<SimulatedAdSdkDriver>();
  driver_->attach(self_);
  // Takes over the world's clock at once, so that delays queued before the first Step count from
  // the current time and not from an old value.
  now_ = world->time().unscaledTime;
}

// The time stands still between steps, so everything done within one frame counts from the same
// moment.
double SimulatedAdSdk::now() const { return now_; }

void SimulatedAdSdk::after(double seconds, std::function<void()> action) {
  // Must come before now_ is read, since a new driver sets it.
  ensureDriver();
  // A negative delay counts as zero. The rising order number keeps actions with the same due time
  // in the order they were queued.
  scheduled_.push_back({now_ + std::max(0.0, seconds), ++order_, std::move(action)});
}

void SimulatedAdSdk::Step(double time) {
  now_ = time;
  // Everything due by now, in due order; work scheduled by a step waits for a later frame.
  std::vector<Scheduled> due;
  // Moves the due actions out before any of them runs, because an action may call after() and grow
  // scheduled_. At time 2.0, with actions due at 3.0, 1.5 and 1.0, the one for 3.0 stays and the
  // others run as 1.0, then 1.5.
  auto split =
      std::stable_partition(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& s) { return s.due > now_; });
  std::move(split, scheduled_.end(), std::back_inserter(due));
  scheduled_.erase(split, scheduled_.end());
  std::sort(due.begin(), due.end(),
            [](const Scheduled& a, const Scheduled& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& item : due) item.action();

  // loadBanner only queues an answer and leaves banners_ alone, so the loop stays valid. The next
  // refresh counts from this frame: with a refresh of 30, one due at 40 but reached at 40.2 is
  // followed by one at 70.2. A refresh of zero or less turns reloading off.
  for (auto& [id, banner] : banners_) {
    if (banner.shown && settings_.bannerRefresh > 0.0f && now_ >= banner.nextRefresh) {
      banner.nextRefresh = now_ + settings_.bannerRefresh;
      loadBanner(id, banner.generation);
    }
  }
  if (fullscreen_) {
    // The reward of a video watched to the end comes before any close of the same frame.
    rewardIfWatched();
    // Keys in the window: Escape (the phone's Back) closes when closing is possible, a rewarded
    // ad early; Enter takes the close button once it shows.
    const bool back = engine::Input::GetKeyDown(engine::KeyCode::Escape);
    const bool enter = engine::Input::GetKeyDown(engine::KeyCode::Return) && countdownLeft() <= 0.0f;
    if ((back || enter) && canClose()) {
      CloseFullscreen();
    } else if (fullscreen_->viewerCloseAt >= 0.0 && now_ >= fullscreen_->viewerCloseAt && canClose()) {
      CloseFullscreen();
    } else {
      updateFullscreenView();
    }
  }
}

void SimulatedAdSdk::rewardIfWatched() {
  if (!fullscreen_ || fullscreen_->kind != Kind::Rewarded || fullscreen_->rewarded) return;
  // For a rewarded ad, closableAt is the moment the reward is earned, not the earliest close.
  if (now_ < fullscreen_->closableAt) return;
  // Set before the event, so a handler that leads back here cannot earn the reward twice.
  fullscreen_->rewarded = true;
  OnRewardedAdReceivedRewardEvent.invoke(fullscreen_->id, AdReward{"coins", 1});
}

// The range includes 0 but not 1, so comparing with "less than" makes a rate of 1 always succeed
// and a rate of 0 always fail. Every draw moves the shared sequence on, so adding, removing or
// reordering draws changes all later results of a seeded run.
double SimulatedAdSdk::draw01() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

double SimulatedAdSdk::drawLatency() {
  // Equal bounds take no draw, so a fixed latency also shifts the sequence for what follows.
  if (settings_.latencyMax <= settings_.latencyMin) return settings_.latencyMin;
  // With bounds 0.3 and 1.5, a draw of 0.5 gives 0.9 seconds.
  return settings_.latencyMin + (settings_.latencyMax - settings_.latencyMin) * draw01();
}

bool SimulatedAdSdk::drawFill(UnitState& unit, const std::string& id) {
  if (!unit.failsSeeded) {
    unit.failsSeeded = true;
    // Seeded once per unit state and added to what FailNext has already asked for: failFirst 2
    // after FailNext with 1 makes three failures.
    if (auto it = settings_.failFirst.find(id); it != settings_.failFirst.end()) unit.failsLeft += it->second;
  }
  const double draw = draw01();  // drawn every time, so one unit's knobs do not shift the others
  if (unit.failsLeft > 0) {
    --unit.failsLeft;
    return false;
  }
  return draw < settings_.fillRate;
}

// ---- consent and initialisation

void SimulatedAdSdk::SetHasUserConsent(bool consent) { consent_ = consent; }

void SimulatedAdSdk::InitializeSdk() {
  ++initializeCalls_;
  // Calls made while a report is pending share that one report. With initialises off there is no
  // report at all, and loads keep failing as not initialized.
  if (!settings_.initialises || initPending_) return;
  initPending_ = true;
  after(initialized_ ? kReportAgainDelay : settings_.initDelay, [this] {
    initPending_ = false;
    initialized_ = true;
    OnSdkInitializedEvent.invoke(SdkConfiguration{settings_.consentDialogState});
  });
}

void SimulatedAdSdk::ShowMediationDebugger() {
  engine::Log::log("SimulatedAdSdk: mediation debugger (nothing to debug)");
}

// ---- loads

int SimulatedAdSdk::loadRequests(const std::string& id) const {
  // Counts every request, also those that were dropped or refused, and the automatic banner
  // reloads. It uses find so that asking does not create units.
  int total = 0;
  for (const auto* units : {&interstitials_, &rewardeds_, &bannerLoads_})
    if (auto it = units->find(id); it != units->end()) total += it->second.loads;
  return total;
}

void SimulatedAdSdk::FailNext(const std::string& id, int count) {
  // The kind of the id is not known here, so all three maps get the count. Only loads that reach
  // drawFill use it up, not ones made before initialisation, in flight or already ready.
  interstitials_[id].failsLeft += count;
  rewardeds_[id].failsLeft += count;
  bannerLoads_[id].failsLeft += count;
}

void SimulatedAdSdk::LoadInterstitial(const std::string& id) { load(Kind::Interstitial, id); }
void SimulatedAdSdk::LoadRewardedAd(const std::string& id) { load(Kind::Rewarded, id); }

// A request takes one of four ways: before initialisation it fails on the next step; while one is
// in flight it is dropped with no event; when an ad is ready it reports loaded again; otherwise it
// draws a result and a latency.
void SimulatedAdSdk::load(Kind kind, const std::string& id) {
  UnitState& unit = kind == Kind::Interstitial ? interstitials_[id] : rewardeds_[id];
  ++unit.loads;
  if (!initialized_) {
    after(0.0, [this, kind, id] { finishLoad(kind, id, false); });
    return;
  }
  if (unit.loading) return;  // one request in flight per unit
  if (unit.ready) {
    after(0.0, [this, kind, id] { finishLoad(kind, id, true); });
    return;
  }
  unit.loading = true;
  // The result is settled at request time, so a FailNext made while this load is in flight affects
  // the next load.
  const bool fills = drawFill(unit, id);
  after(drawLatency(), [this, kind, id, fills] { finishLoad(kind, id, fills); });
}

void SimulatedAdSdk::finishLoad(Kind kind, const std::string& id, bool fills) {
  UnitState& unit = kind == Kind::Interstitial ? interstitials_[id] : rewardeds_[id];
  // The flags change before the events, so a handler may load again or show the ad straight from
  // its callback.
  unit.loading = false;
  if (fills) {
    unit.ready = true;
    if (kind == Kind::Interstitial) {
      OnInterstitialLoadedEvent.invoke(id);
    } else {
      OnRewardedAdLoadedEvent.invoke(id);
    }
    return;
  }
  const AdError error =
      initialized_ ? AdError{settings_.errorCode, settings_.errorMessage} : AdError{-1, "SDK not initialized"};
  if (kind == Kind::Interstitial) {
    OnInterstitialLoadFailedEvent.invoke(id, error);
  } else {
    OnRewardedAdLoadFailedEvent.invoke(id, error);
  }
}

// ---- full-screen ads

void SimulatedAdSdk::ShowInterstitial(const std::string& id, const std::string&) { show(Kind::Interstitial, id); }
void SimulatedAdSdk::ShowRewardedAd(const std::string& id, const std::string&) { show(Kind::Rewarded, id); }

void SimulatedAdSdk::show(Kind kind, const std::string& id) {
  UnitState& unit = kind == Kind::Interstitial ? interstitials_[id] : rewardeds_[id];
  const bool busy = static_cast<bool>(fullscreen_);
  // The draw is taken only when the ad could be shown; refused calls leave the random sequence
  // alone.
  const bool fails = !busy && unit.ready && draw01() < settings_.showFailRate;
  if (busy || !unit.ready || fails) {
    const AdError error =
        fails ? AdError{settings_.showErrorCode, settings_.showErrorMessage} : AdError{kNotReadyCode, "Ad not ready"};
    // A display failure uses up the loaded ad, which must be loaded again. A refusal because
    // another ad is up leaves it ready.
    if (fails) unit.ready = false;
    after(0.0, [this, kind, id, error] {
      if (kind == Kind::Interstitial) {
        OnInterstitialAdFailedToDisplayEvent.invoke(id, error);
      } else {
        OnRewardedAdFailedToDisplayEvent.invoke(id, error);
      }
    });
    return;
  }
  unit.ready = false;
  ensureDriver();
  fullscreen_ = std::make_unique<Fullscreen>();
  Fullscreen& ad = *fullscreen_;
  ad.kind = kind;
  ad.id = id;
  // Sponsors take turns across both kinds of ad: with three sponsors, the fourth ad shows the
  // first ad's sponsor again.
  ad.sponsor = settings_.sponsors.empty() ? "Sponsor" : settings_.sponsors[sponsorIndex_++ % settings_.sponsors.size()];
  ad.shownAt = now_;
  ad.closableAt = now_ + (kind == Kind::Interstitial ? settings_.interstitialDuration : settings_.rewardedDuration);
  // For an interstitial shown at 10 with a duration of 5 and closeAfter 0.5, WatchToEnd closes at
  // 15.5. CloseEarly asks for 10.5, but Step waits for canClose, so the ad closes at 15; a
  // rewarded ad would close at 10.5 without its reward.
  if (settings_.viewerEnabled) {
    const ViewerSettings& viewer = kind == Kind::Interstitial ? settings_.interstitialViewer : settings_.rewardedViewer;
    switch (viewer.action) {
      case ViewerSettings::Action::WatchToEnd: ad.viewerCloseAt = ad.closableAt + viewer.closeAfter; break;
      case ViewerSettings::Action::CloseEarly: ad.viewerCloseAt = ad.shownAt + viewer.closeAfter; break;
      case ViewerSettings::Action::Never: break;
    }
  }
  // Needs fullscreen_ and closableAt in place, because building the view also writes the first
  // countdown.
  buildFullscreenView(ad);
  after(0.0, [this, kind, id] {
    // The ad's activity takes the focus and pauses the app, as on a phone (unless it is
    // already gone again).
    if (fullscreen_) raiseAppSignals(true);
    if (kind == Kind::Interstitial) {
      OnInterstitialDisplayedEvent.invoke(id);
    } else {
      OnRewardedAdDisplayedEvent.invoke(id);
    }
  });
}

bool SimulatedAdSdk::canClose() const {
  if (!fullscreen_ || fullscreen_->closing) return false;
  // A rewarded ad may be closed at any time (the reward is then lost); an interstitial only
  // once its close button shows.
  return fullscreen_->kind == Kind::Rewarded || now_ >= fullscreen_->closableAt;
}

float SimulatedAdSdk::countdownLeft() const {
  if (!fullscreen_) return 0.0f;
  return static_cast<float>(std::max(0.0, fullscreen_->closableAt - now_));
}

// The reference points into the ad on screen, so copy the name if it is needed after the close.
const std::string& SimulatedAdSdk::sponsorShown() const {
  static const std::string none;
  return fullscreen_ ? fullscreen_->sponsor : none;
}

void SimulatedAdSdk::CloseFullscreen() {
  if (!canClose()) return;
  fullscreen_->closing = true;
  closeNow();
}

void SimulatedAdSdk::closeNow() {
  // Taken out of the member first, so handlers of the signals and events below see no ad on screen
  // and can show the next one. The local keeps the id alive until they return.
  std::unique_ptr<Fullscreen> ad = std::move(fullscreen_);
  if (auto* world = engine::World::currentOrNull())
    if (auto* view = ad->view.get()) world->Destroy(*view);
  // The ad's activity gives the app back before the SDK reports the close.
  raiseAppSignals(false);
  if (ad->kind == Kind::Rewarded) {
    OnRewardedAdHiddenEvent.invoke(ad->id);
  } else {
    raiseInterstitialHidden(ad->id);
  }
}

void SimulatedAdSdk::raiseAppSignals(bool adOnScreen) {
  // Once per ad, and never a give-back without a take.
  if (adOnScreen == appTakenByAd_) return;
  appTakenByAd_ = adOnScreen;
  auto* world = engine::World::currentOrNull();
  if (!world) return;
  // Through the tracker the window reports to as well, so that a minimise while the ad is up
  // (or an ad while minimised) gives one pause and one resume, not two that cross.
  auto& tracker = engine::AppPauseTracker::of(*world);
  if (adOnScreen) {
    tracker.hold(engine::AppPauseTracker::Holder::Ad);
  } else {
    tracker.release(engine::AppPauseTracker::Holder::Ad);
  }
}

void SimulatedAdSdk::raiseInterstitialHidden(const std::string& id) {
  // As on a phone, the close comes from the SDK's thread. The frame it is due in waits for
  // that thread to finish raising it, so its handlers never run beside main-thread code and
  // a seeded headless run stays reproducible line for line.
  thread_.post([this, id] { OnInterstitialHiddenEvent.invoke(id); });
  // The main thread is blocked here, so a handler that waits for main-thread work holds up both
  // until the limit runs out.
  if (!thread_.waitIdle(std::chrono::seconds(10)))
    engine::Log::error("SimulatedAdSdk: the interstitial close handlers did not finish within 10 seconds");
}

void SimulatedAdSdk::ClickFullscreen() {
  // A click is only reported; the ad stays up and its countdown goes on.
  if (!fullscreen_) return;
  if (fullscreen_->kind == Kind::Interstitial) {
    OnInterstitialClickedEvent.invoke(fullscreen_->id);
  } else {
    OnRewardedAdClickedEvent.invoke(fullscreen_->id);
  }
}

// ---- banners

void SimulatedAdSdk::CreateBanner(const std::string& id, BannerPosition position) {
  ensureDriver();
  Banner& banner = banners_[id];
  banner.position = position;
  banner.shown = false;
  // Creating an id that still exists makes answers to its earlier loads stale; loadBanner compares
  // the number and drops them.
  ++banner.generation;
  // A banner view starts loading as soon as it exists.
  loadBanner(id, banner.generation);
}

void SimulatedAdSdk::loadBanner(const std::string& id, std::uint64_t generation) {
  UnitState& unit = bannerLoads_[id];
  ++unit.loads;
  // Before initialisation the load fails without using up a planned failure. Unlike full-screen
  // loads, banner loads have no in-flight check, so each request gets its own answer.
  const bool fills = initialized_ && drawFill(unit, id);
  after(drawLatency(), [this, id, generation, fills] {
    auto it = banners_.find(id);
    if (it == banners_.end() || it->second.generation != generation) return;  // destroyed or recreated
    if (fills) {
      OnBannerAdLoadedEvent.invoke(id);
    } else {
      OnBannerAdLoadFailedEvent.invoke(
          id, initialized_ ? AdError{settings_.errorCode, settings_.errorMessage} : AdError{-1, "SDK not initialized"});
    }
  });
}

// The width is not used: buildBannerView anchors the banner from the left edge to the right.
void SimulatedAdSdk::SetBannerWidth(const std::string&, float) {}

void SimulatedAdSdk::SetBannerPlacement(const std::string& id, const std::string& placement) {
  if (auto it = banners_.find(id); it != banners_.end()) it->second.placement = placement;
}

void SimulatedAdSdk::ShowBanner(const std::string& id) {
  auto it = banners_.find(id);
  // Showing a banner that is already shown must not restart its refresh time.
  if (it == banners_.end() || it->second.shown) return;
  it->second.shown = true;
  // Each new show waits a full interval, as hidden banners do not reload. The view appears whether
  // or not a load has filled.
  it->second.nextRefresh = now_ + settings_.bannerRefresh;
  buildBannerView(id, it->second);
}

void SimulatedAdSdk::HideBanner(const std::string& id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  it->second.shown = false;
  // The view is kept, and buildBannerView turns it on again at the next show.
  if (auto* view = it->second.view.get()) view->SetActive(false);
}

void SimulatedAdSdk::DestroyBanner(const std::string& id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  if (auto* world = engine::World::currentOrNull())
    if (auto* view = it->second.view.get()) world->Destroy(*view);
  // Answers still queued for this banner then find no entry and are dropped. The request count in
  // bannerLoads_ stays.
  banners_.erase(it);
}

bool SimulatedAdSdk::bannerShown(const std::string& id) const {
  auto it = banners_.find(id);
  return it != banners_.end() && it->second.shown;
}

bool SimulatedAdSdk::bannerExists(const std::string& id) const { return banners_.count(id) != 0; }

std::string SimulatedAdSdk::bannerPlacement(const std::string& id) const {
  auto it = banners_.find(id);
  return it == banners_.end() ? std::string() : it->second.placement;
}

void SimulatedAdSdk::ClickBanner(const std::string& id) {
  if (bannerShown(id)) OnBannerAdClickedEvent.invoke(id);
}

// ---- views

engine::GameObject* SimulatedAdSdk::layer() {
  // One canvas serves banners and full-screen ads. It is made on first use and kept across scene
  // loads.
  if (auto* existing = layer_.get()) return existing;
  auto* world = engine::World::currentOrNull();
  if (!world) return nullptr;
  auto object = world->CreateGameObject("SimulatedAds");
  world->DontDestroyOnLoad(*object);
  object->AddComponent<engine::Canvas>()->setSortingOrder(kLayerSortingOrder);
  auto scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->setUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->setReferenceResolution({540.0f, 960.0f});
  scaler->setScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  object->AddComponent<engine::GraphicRaycaster>();
  layer_ = object;
  return layer_.get();
}

engine::Ref<engine::GameObject> SimulatedAdSdk::instantiateView(const char* prefab) {
  engine::GameObject* parent = layer();
  // An empty result is allowed: without a world or prefab the ad has no view, but its timing and
  // events run on.
  if (!parent) return {};
  engine::World& world = parent->world();
  auto source = world.LoadPrefab(prefab);
  if (!source) return {};
  auto view = world.Instantiate(*source, parent);
  if (view) view->SetActive(true);
  return view;
}

void SimulatedAdSdk::buildFullscreenView(Fullscreen& ad) {
  auto view = instantiateView(kFullscreenPrefab);
  if (!view) return;
  const bool rewarded = ad.kind == Kind::Rewarded;
  setText(
      *view, "Window/Kind",
      rewarded ? localized("ad_kind_rewarded", "Rewarded video") : localized("ad_kind_interstitial", "Advertisement"));
  setText(*view, "Window/Sponsor", ad.sponsor);
  setText(*view, "Window/Close", localized("ad_button_close", "Close ✕"));
  setText(*view, "Window/Skip", localized("ad_button_skip", "Close now (no reward)"));
  setActive(*view, "Window/Close", false);
  setActive(*view, "Window/Skip", rewarded);
  // The view may outlive the SDK, so its handlers hold a weak pointer instead of this. Close and
  // Skip both lead to CloseFullscreen, where canClose decides.
  std::weak_ptr<SimulatedAdSdk*> weak = self_;
  onClick(*view, "Window/Close", [weak] {
    if (auto sdk = weak.lock()) (*sdk)->CloseFullscreen();
  });
  onClick(*view, "Window/Skip", [weak] {
    if (auto sdk = weak.lock()) (*sdk)->CloseFullscreen();
  });
  onClick(*view, "Window/Body", [weak] {
    if (auto sdk = weak.lock()) (*sdk)->ClickFullscreen();
  });
  // Must be set before the update, which reaches the view through fullscreen_.
  ad.view = view;
  updateFullscreenView();
}

void SimulatedAdSdk::updateFullscreenView() {
  if (!fullscreen_) return;
  engine::GameObject* view = fullscreen_->view.get();
  if (!view) return;
  const float left = countdownLeft();
  const bool done = left <= 0.0f;
  const bool rewarded = fullscreen_->kind == Kind::Rewarded;
  std::string line;
  if (done) {
    line =
        rewarded ? localized("ad_reward_earned", "Reward earned") : localized("ad_can_close", "You can close the ad");
  } else {
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; zero is not shown because the
    // finished text takes over then.
    line = (rewarded ? localized("ad_reward_in", "Reward in") : localized("ad_close_in", "Close in")) + " " +
           std::to_string(static_cast<int>(std::ceil(left)));
  }
  setText(*view, "Window/Countdown", line);
  setActive(*view, "Window/Close", done);
  // Skip gives up the reward, so it makes way for Close as soon as the reward is earned.
  setActive(*view, "Window/Skip", rewarded && !done);
}

void SimulatedAdSdk::buildBannerView(const std::string& id, Banner& banner) {
  // Only turned on again; the position and text set when the view was built stay.
  if (auto* existing = banner.view.get()) {
    existing->SetActive(true);
    return;
  }
  auto view = instantiateView(kBannerPrefab);
  if (!view) return;
  if (auto rect = view->GetComponent<engine::RectTransform>()) {
    // Anchors and pivot share the same edge, so the banner lies against the top or bottom of the
    // layer whatever its height.
    const bool top = banner.position == BannerPosition::TopCenter;
    rect->setAnchorMin({0.0f, top ? 1.0f : 0.0f});
    rect->setAnchorMax({1.0f, top ? 1.0f : 0.0f});
    rect->setPivot({0.5f, top ? 1.0f : 0.0f});
    rect->setAnchoredPosition({0.0f, 0.0f});
  }
  // Uses the first sponsor and does not advance the turn that full-screen ads take.
  setText(*view, "Label",
          localized("ad_banner_label", "Ad") + " · " +
              (settings_.sponsors.empty() ? localized("ad_banner_sponsor", "Sponsor") : settings_.sponsors.front()));
  std::weak_ptr<SimulatedAdSdk*> weak = self_;
  if (auto button = view->GetComponent<engine::Button>())
    button->onClick.subscribe([weak, id] {
      if (auto sdk = weak.lock()) (*sdk)->ClickBanner(id);
    });
  banner.view = view;
}

}  // namespace platform::ads
