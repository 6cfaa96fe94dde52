/*
 * Shows notification records on the Linux desktop through libnotify, which is opened at run time
 * instead of being linked. open() checks for a session bus, loads the library, looks up its
 * functions and starts it, and answers null as soon as one of these steps fails. A notifier
 * therefore exists only with a started library, and Present() can call the function pointers
 * unchecked. A record that cannot be shown goes to LogPresenter instead.
 */
#include "platform/notifications/FreedesktopNotifier.h"

#include <dlfcn.h>
#include <libnotify/notify.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"

namespace platform::notifications {
namespace {

// The libnotify and GLib entry points used, typed by the libraries' own headers; the library is
// opened at run time, so a machine without it still runs the game (notifications go to the log).
using NotifyInit = decltype(&notify_init);
using NotifyUninit = decltype(&notify_uninit);
using NotificationNew = decltype(&notify_notification_new);
using NotificationShow = decltype(&notify_notification_show);
using ObjectUnref = decltype(&g_object_unref);
using ErrorFree = decltype(&g_error_free);

// Null when the library lacks the name. The cast is unchecked, so F must be the type of the
// function named.
template <typename F>
F symbol(void* handle, const char* name) {
  return reinterpret_cast<F>(::dlsym(handle, name));
}

}  // namespace

struct FreedesktopNotifier::Library {
  void* handle = nullptr;
  NotifyInit init = nullptr;
  NotifyUninit uninit = nullptr;
  NotificationNew create = nullptr;
  NotificationShow show = nullptr;
  ObjectUnref unref = nullptr;
  ErrorFree errorFree = nullptr;

  // The library stays loaded: GLib's bus worker thread may still run its code.
  ~Library() {
    if (handle && uninit) uninit();
  }
};

bool FreedesktopNotifier::hasSessionBus() {
  // A variable that is set but empty counts as missing.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat info {};
  // Falls back on the usual socket, such as /run/user/1000/bus; a plain file of that name does not
  // count.
  return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::unique_ptr<FreedesktopNotifier> FreedesktopNotifier::open() {
  // Without a bus the library would try to start one; we log instead.
  if (!hasSessionBus()) return nullptr;
  auto library = std::make_unique<Library>();
  // RTLD_NOW resolves everything here, so a broken library fails at this call and not in the
  // middle of a notification.
  library->handle = ::dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library->handle) {
    engine::Log::log("Desktop notifications are off: libnotify is not installed");
    return nullptr;
  }
  library->init = symbol<NotifyInit>(library->handle, "notify_init");
  library->uninit = symbol<NotifyUninit>(library->handle, "notify_uninit");
  library->create = symbol<NotificationNew>(library->handle, "notify_notification_new");
  library->show = symbol<NotificationShow>(library->handle, "notify_notification_show");
  // The GLib functions are found through the same handle, as dlsym also searches the libraries
  // that libnotify depends on.
  library->unref = symbol<ObjectUnref>(library->handle, "g_object_unref");
  library->errorFree = symbol<ErrorFree>(library->handle, "g_error_free");
  // notify_uninit may be missing, since the destructor checks for it.
  if (!library->init || !library->create || !library->show || !library->unref || !library->errorFree) {
    engine::Log::warning("Desktop notifications are off: libnotify lacks an entry point");
    return nullptr;
  }
  if (!library->init(engine::DeviceInfo::productName().c_str())) {
    engine::Log::warning("Desktop notifications are off: libnotify did not start");
    // Keeps the destructor from shutting down a library that did not start.
    library->uninit = nullptr;
    return nullptr;
  }
  // The constructor is private, which std::make_unique cannot reach.
  return std::unique_ptr<FreedesktopNotifier>(new FreedesktopNotifier(std::move(library)));
}

FreedesktopNotifier::FreedesktopNotifier(std::unique_ptr<Library> library) : library_(std::move(library)) {}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::Present(const NotificationRecord& record) {
  const Notification& n = record.notification;
  NotifyNotification* notification = library_->create(n.title.c_str(), n.text.c_str(), nullptr);
  if (!notification) {
    LogPresenter().Present(record);
    return;
  }
  // GLib expects the error pointer to be null going in; if it is filled, the caller frees it.
  GError* error = nullptr;
  if (!library_->show(notification, &error)) {
    engine::Log::warning(std::string("Desktop notification could not be shown: ") +
                         (error && error->message ? error->message : "no reason given"));
    if (error) library_->errorFree(error);
    LogPresenter().Present(record);
  }
  // Gives up our reference on both paths; a notification already shown stays on the desktop.
  library_->unref(notification);
}

}  // namespace platform::notifications
