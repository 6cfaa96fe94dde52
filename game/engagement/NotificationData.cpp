/*
 * Reads the reminder settings through remote configuration, handing over the matching field as the
 * default, and keeps the progress of a series in device preferences. The remote getters cache
 * nothing, so two calls may differ if the configuration changes in between.
 */
#include "game/engagement/NotificationData.h"

#include "engine/device/DeviceInfo.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/WallClock.h"
#include "game/foundation/PlayerPrefsManager.h"
#include "game/services/FirebaseRemoteConfigController.h"

namespace Velquiz {
namespace {

// The instance is dereferenced untested, so the controller must exist before a remote getter is
// called.
FirebaseRemoteConfigController& remote() { return *FirebaseRemoteConfigController::instance(); }

}  // namespace

std::string NotificationData::Title() const {
  return remote().GetValue<std::string>(keyRemoteTitle,
                                        textTitle.empty() ? engine::DeviceInfo::productName() : textTitle);
}

std::string NotificationData::Text() const { return remote().GetValue<std::string>(keyRemoteText, textText); }

// With the defaults 22 and 12 the night crosses midnight: PushController moves a 23:00
// notification by 24 - 23 + 12 = 13 hours, to noon.
std::int32_t NotificationData::NightFrom() const {
  return remote().GetValue<std::int32_t>(keyRemoteNightFrom, nightFrom);
}

std::int32_t NotificationData::NightTo() const { return remote().GetValue<std::int32_t>(keyRemoteNightTo, nightTo); }

// In hours: with the defaults, a new player's series starts at 5 and continues at 53 and 101,
// before night shifts.
std::int32_t NotificationData::TimeToShowFirst() const {
  return remote().GetValue<std::int32_t>(keyRemoteTimeShowFirst, timeToShowFirst);
}

std::int32_t NotificationData::TimeToShow() const {
  return remote().GetValue<std::int32_t>(keyRemoteTimeShow, timeToShow);
}

bool NotificationData::IsFirstDelivered() const {
  return engine::PreferenceStore::instance().getInt(KeyDelivered(), 0) == 1;
}

void NotificationData::setIsFirstDelivered(bool value) {
  engine::PreferenceStore::instance().setInt(KeyDelivered(), value ? 1 : 0);
}

engine::DateTime NotificationData::TimeSchedulled() const {
  return PlayerPrefsManager::GetDateTime(KeyTimeSchedulled(), engine::WallClock::LocalNow());
}

void NotificationData::setTimeSchedulled(engine::DateTime value) {
  PlayerPrefsManager::SetDateTime(KeyTimeSchedulled(), value);
  PlayerPrefsManager::Save();
}

}  // namespace Velquiz
