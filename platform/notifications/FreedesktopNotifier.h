#pragma once

#include <memory>

#include "platform/notifications/NotificationPresenter.h"

namespace platform::notifications {

// Real desktop notifications through the freedesktop notification service (libnotify).
// The library is loaded at run time, so a machine without it, or a run without a session
// bus, still works: open() then answers null and the caller logs instead.
class FreedesktopNotifier final : public NotificationPresenter {
 public:
  static std::unique_ptr<FreedesktopNotifier> open();
  ~FreedesktopNotifier() override;
  FreedesktopNotifier(const FreedesktopNotifier&) = delete;
  FreedesktopNotifier& operator=(const FreedesktopNotifier&) = delete;

  void Present(const NotificationRecord& record) override;

  // A session bus is announced in the environment.
  static bool hasSessionBus();

 private:
  struct Library;
  explicit FreedesktopNotifier(std::unique_ptr<Library> library);
  std::unique_ptr<Library> library_;
};

}  // namespace platform::notifications
