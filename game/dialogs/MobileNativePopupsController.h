#pragma once

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/routines/Routine.h"
#include "game/foundation/SingletonMono.h"
#include "platform/nativepopups/NativePopups.h"

namespace Velquiz {

// The one way to the system's native popups: messages, dialogs and the rate dialog, one on
// screen at a time, TIME_DELAY of quiet between two, waiting requests in arrival order.
// Every button and dismissal calls the requester's callback first, then frees the queue.
class MobileNativePopupsController final : public SingletonMono<MobileNativePopupsController> {
 public:
  static constexpr float TIME_DELAY = 0.3f;
  static constexpr std::string_view STORE_URL_SETTING = "storeUrl";
  static constexpr std::string_view STORE_DETAILS_PATH = "/store/apps/details?id=";

  // One button of a custom dialog; action may be empty.
  struct NativePopupAction {
    std::string buttonText;
    std::function<void()> action;
  };

  // Each request returns at once; its popup shows now or when its turn comes.
  void ShowMessage(std::string title, std::string message, std::string btText, std::function<void()> onAction,
                   std::function<void()> onDismiss);
  void ShowDialog(std::string title, std::string message, std::string btOne, std::string btTwo,
                  std::function<void()> onActionFirst, std::function<void()> onActionSecond,
                  std::function<void()> onDismiss);
  // The package shows at most three of the actions.
  void ShowCustom(std::string title, std::string message, std::span<const NativePopupAction> actions,
                  std::function<void()> onDismiss);
  void ShowRate(std::string title, std::string message, std::string btRate, std::string btCancell, std::string btLater,
                std::function<void()> onRate, std::function<void()> onCancelled, std::function<void()> onLater);

  // A popup is up, or one closed less than TIME_DELAY ago.
  static bool isShowingNow() { return isShowingNow_; }
  // Game time of the last show or close.
  float timeShow() const { return timeShow_; }
  std::size_t queued() const { return _msgQueue.size(); }

  // A developer's check by hand: 1 message, 2 two-button dialog, 3 custom dialog, 4 rate dialog.
  void Test(int cnt);

 protected:
  void AwakeSingleton() override;

 private:
  void EnqueueMessage(std::function<void()> a);
  void CheckQueue();
  void OnHide_();
  void WaitExecute(std::function<void()> a, float delay);
  static engine::Routine Waiting(std::function<void()> a, float delay);
  // The busy indicator, then the popup; the indicator goes after three seconds.
  void Show_(platform::nativepopups::AlertRequest p);
  void PreloaderShow();
  void PreloaderHide();
  void OnPreloaderTimeOut();
  void Log(std::string_view msg);

  // A button or dismissal: the requester's callback, then the queue moves on.
  std::function<void()> Closing(std::function<void()> callback);
  std::string appLink() const;

  std::deque<std::function<void()>> _msgQueue;
  float timeShow_ = -1000.0f;
  static inline bool isShowingNow_ = false;
  static inline bool teardownRegistered_ = false;
};

}  // namespace Velquiz
