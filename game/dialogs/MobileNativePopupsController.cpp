/*
 * Turns popup requests into closures and plays them one at a time. The public Show calls build a
 * request whose callbacks are wrapped by Closing, and EnqueueMessage either runs it at once or
 * stores it in _msgQueue. When a popup closes, the wrapped callback leads to OnHide_, which waits
 * TIME_DELAY, lowers isShowingNow_ and lets CheckQueue open the next one. Nothing else drains the
 * queue, so a popup whose callbacks all bypassed Closing would leave the flag up and later
 * requests waiting.
 */
#include "game/dialogs/MobileNativePopupsController.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(Velquiz::MobileNativePopupsController, "MobileNativePopupsController")

namespace Velquiz {
namespace {

using platform::nativepopups::AlertRequest;
using platform::nativepopups::NativePopups;
using platform::nativepopups::PopupButton;
using platform::nativepopups::RateRequest;

}  // namespace

void MobileNativePopupsController::AwakeSingleton() {
  // The guard is class-wide like the flag the hook resets, so the hook is added once however many
  // instances awake.
  if (teardownRegistered_) return;
  teardownRegistered_ = true;
  // The flag is class-wide; a new world starts with nothing on screen.
  engine::World::addTeardownHook([] { isShowingNow_ = false; });
}

void MobileNativePopupsController::ShowMessage(std::string title, std::string message, std::string btText,
                                               std::function<void()> onAction, std::function<void()> onDismiss) {
  // The dismissal is wrapped even when onDismiss is empty, because closing without a button must
  // free the queue too.
  AlertRequest alert{std::move(title), std::move(message), {}, Closing(std::move(onDismiss))};
  alert.buttons.push_back({std::move(btText), Closing(std::move(onAction))});
  // The closure owns the whole alert, since it may run long after this call has returned;
  // NativePopups::current() is looked up only then.
  EnqueueMessage([alert = std::move(alert)] { NativePopups::current().ShowAlert(alert); });
}

void MobileNativePopupsController::ShowDialog(std::string title, std::string message, std::string btOne,
                                              std::string btTwo, std::function<void()> onActionFirst,
                                              std::function<void()> onActionSecond, std::function<void()> onDismiss) {
  AlertRequest alert{std::move(title), std::move(message), {}, Closing(std::move(onDismiss))};
  alert.buttons.push_back({std::move(btOne), Closing(std::move(onActionFirst))});
  alert.buttons.push_back({std::move(btTwo), Closing(std::move(onActionSecond))});
  EnqueueMessage([alert = std::move(alert)] { NativePopups::current().ShowAlert(alert); });
}

void MobileNativePopupsController::ShowCustom(std::string title, std::string message,
                                              std::span<const NativePopupAction> actions,
                                              std::function<void()> onDismiss) {
  AlertRequest alert{std::move(title), std::move(message), {}, Closing(std::move(onDismiss))};
  // Texts and actions are copied here, so the span need only stay valid during the call.
  for (const auto& a : actions) alert.buttons.push_back({a.buttonText, Closing(a.action)});
  EnqueueMessage([alert = std::move(alert)] { NativePopups::current().ShowAlert(alert); });
}

void MobileNativePopupsController::ShowRate(std::string title, std::string message, std::string btRate,
                                            std::string btCancell, std::string btLater, std::function<void()> onRate,
                                            std::function<void()> onCancelled, std::function<void()> onLater) {
  // Built when the request is made, not when the dialog appears.
  const std::string link = appLink();
  // The requester gets no dismissal callback here; the last entry just logs, but its wrapper still
  // moves the queue on.
  RateRequest rate{std::move(title),
                   std::move(message),
                   std::move(btRate),
                   std::move(btCancell),
                   std::move(btLater),
                   link,
                   link,
                   Closing(std::move(onRate)),
                   Closing(std::move(onCancelled)),
                   Closing(std::move(onLater)),
                   Closing([] { engine::Log::log("rate us dialog dismissed!"); })};
  EnqueueMessage([rate = std::move(rate)] { NativePopups::current().ShowRate(rate); });
}

// The requester's callback runs while isShowingNow_ is still true, so a popup it asks for is
// queued, and the hide() that follows starts the wait that brings it up. An empty callback is
// skipped, but hide() still runs.
std::function<void()> MobileNativePopupsController::Closing(std::function<void()> callback) {
  return [hide = weakly(&MobileNativePopupsController::OnHide_), callback = std::move(callback)] {
    if (callback) callback();
    hide();
  };
}

void MobileNativePopupsController::EnqueueMessage(std::function<void()> a) {
  const float now = engine::Time::time();
  // timeShow_ starts at -1000, so a first request at time 0 sees a gap of 1000 seconds and shows
  // at once.
  if (!isShowingNow_ && now - timeShow_ > TIME_DELAY) {
    Log("show now");
    // Raised before a() runs, so a request made from inside it is queued instead of opening a
    // second popup.
    isShowingNow_ = true;
    timeShow_ = now;
    a();
    return;
  }
  Log("queued");
  _msgQueue.push_back(std::move(a));
}

// The flag stays up through the quiet time. For a popup closed at 10.0, requests are queued until
// the timer fires at about 10.3 and lowers it.
void MobileNativePopupsController::OnHide_() {
  timeShow_ = engine::Time::time();
  WaitExecute(
      [check = weakly(&MobileNativePopupsController::CheckQueue)] {
        // Must come before check(), which would otherwise find the flag up and wait another
        // TIME_DELAY.
        isShowingNow_ = false;
        check();
      },
      TIME_DELAY);
}

void MobileNativePopupsController::CheckQueue() {
  auto again = weakly(&MobileNativePopupsController::CheckQueue);
  // Another popup may have opened while this check was waiting; look again later rather than stack
  // a second one on it.
  if (isShowingNow_) {
    WaitExecute(again, TIME_DELAY);
    return;
  }
  const float now = engine::Time::time();
  // The comparison is strict: after a close at 10.0, a check at 10.35 shows the next popup, while
  // one that sees exactly TIME_DELAY waits once more.
  if (now - timeShow_ > TIME_DELAY) {
    // The chain of checks ends here; the next close starts a new one.
    if (_msgQueue.empty()) return;
    auto next = std::move(_msgQueue.front());
    // The entry leaves the queue before it runs, so the same request cannot be shown twice.
    _msgQueue.pop_front();
    isShowingNow_ = true;
    timeShow_ = now;
    Log("show queued");
    next();
    return;
  }
  WaitExecute(again, (now - timeShow_) + 0.1f);
}

void MobileNativePopupsController::WaitExecute(std::function<void()> a, float delay) {
  StartCoroutine(Waiting(std::move(a), delay));
}

// Both parameters are taken by value, so they live in the coroutine frame and outlast the
// suspension; a reference could dangle by then.
engine::Routine MobileNativePopupsController::Waiting(std::function<void()> a, float delay) {
  co_await engine::WaitForSeconds{delay};
  if (a) a();
}

void MobileNativePopupsController::Show_(AlertRequest p) {
  PreloaderShow();
  NativePopups::current().ShowAlert(std::move(p));
  WaitExecute(weakly(&MobileNativePopupsController::OnPreloaderTimeOut), 3.0f);
}

void MobileNativePopupsController::PreloaderShow() { NativePopups::current().ShowPreloader("Title", "Message"); }

void MobileNativePopupsController::PreloaderHide() { NativePopups::current().HidePreloader(); }

void MobileNativePopupsController::OnPreloaderTimeOut() { NativePopups::current().HidePreloader(); }

void MobileNativePopupsController::Log(std::string_view) {}

std::string MobileNativePopupsController::appLink() const {
  // Trailing slashes are dropped because STORE_DETAILS_PATH begins with one; a setting ending in
  // "//" loses both.
  std::string store = engine::Settings::getString(STORE_URL_SETTING);
  while (!store.empty() && store.back() == '/') store.pop_back();
  return store + std::string(STORE_DETAILS_PATH) + engine::DeviceInfo::packageIdentifier();
}

void MobileNativePopupsController::Test(int cnt) {
  // Each note owns its line, as the popup may call it long after Test has returned. Calling
  // Test(1) and then Test(2) at once exercises the queue: the dialog waits until the message is
  // closed.
  auto note = [](std::string line) { return [line = std::move(line)] { engine::Log::log(line); }; };
  switch (cnt) {
    case 1:
      ShowMessage("Message", "A message with one button.", "Ok", note("## message: Ok"), note("## message dismissed"));
      break;
    case 2:
      ShowDialog("Dialog", "A dialog with two buttons.", "Yes", "No", note("## dialog: Yes"), note("## dialog: No"),
                 note("## dialog dismissed"));
      break;
    case 3: {
      const std::vector<NativePopupAction> actions{
          {"One", note("## custom: One")}, {"Two", note("## custom: Two")}, {"Three", note("## custom: Three")}};
      ShowCustom("Custom", "A dialog with three buttons.", actions, note("## custom dismissed"));
      break;
    }
    case 4:
      ShowRate("Rate Us!", "Please rate the game on its store page", "Yes", "No", "Later", note("## rate: Yes"),
               note("## rate: No"), note("## rate: Later"));
      break;
    default: break;
  }
}

}  // namespace Velquiz
