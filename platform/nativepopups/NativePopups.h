#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::nativepopups {

// One button of an alert; onPress may be empty.
struct PopupButton {
  std::string text;
  std::function<void()> onPress;
};

// A titled alert with up to three buttons, shown in the given order.
struct AlertRequest {
  std::string title;
  std::string message;
  std::vector<PopupButton> buttons;
  // Closed without a button (Back, a tap outside).
  std::function<void()> onDismiss;
};

// The store's rate dialog. The rate button opens the store page first, then reports.
struct RateRequest {
  std::string title;
  std::string message;
  std::string rateText;
  std::string cancelText;
  std::string laterText;
  std::string storeLink;  // the store page on Android
  std::string appId;      // the store identifier on iOS; unused on Android
  std::function<void()> onRate;
  std::function<void()> onCancel;
  std::function<void()> onLater;
  std::function<void()> onDismiss;
};

// The native popups package: the system's own alerts, its rate dialog and a busy indicator.
// Everything happens on the main thread, and presses and dismissals are reported there; a
// popup reports exactly once (one button or its dismissal) and is gone when it does.
class NativePopups {
 public:
  static constexpr std::size_t MAX_BUTTONS = 3;

  virtual ~NativePopups() = default;

  virtual void ShowAlert(AlertRequest alert) = 0;
  virtual void ShowRate(RateRequest rate) = 0;
  virtual void ShowPreloader(std::string title, std::string message) = 0;
  virtual void HidePreloader() = 0;

  // The package of this run: the installed one, else the desktop one made on first use.
  static NativePopups& current();
  // Replaces the package (tests, other platforms); before the scene uses it.
  static void install(std::unique_ptr<NativePopups> popups);
  // Drops it; the next current() makes a new desktop package.
  static void reset();
};

}  // namespace platform::nativepopups
