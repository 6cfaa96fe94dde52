#pragma once

#include <cstdint>
#include <string>

#include "engine/time/DateTime.h"

namespace Velquiz {

// The settings of one series of reminder notifications, with their remote keys. The
// effective values are read through remote configuration each time, the fields as defaults.
struct NotificationData {
  std::int32_t id = 0;
  std::string keyRemoteTitle = "notification_title";
  std::string keyRemoteText = "notification_text";
  std::string keyRemoteNightFrom = "notification_night_from";
  std::string keyRemoteNightTo = "notification_night_to";
  std::string keyRemoteTimeShowFirst = "notification_timeshow_first";
  std::string keyRemoteTimeShow = "notification_timeshow";
  std::string textTitle;
  std::string textText = "Come back and try for the top prize!";
  std::int32_t nightFrom = 22;
  std::int32_t nightTo = 12;
  std::int32_t timeToShowFirst = 5;
  std::int32_t timeToShow = 48;

  // The product name stands in for an empty textTitle when remote configuration has no title.
  std::string Title() const;
  std::string Text() const;
  std::int32_t NightFrom() const;
  std::int32_t NightTo() const;
  std::int32_t TimeToShowFirst() const;
  std::int32_t TimeToShow() const;

  // The player has received the first notification of a series: "p" + id + "_d", 1 or 0.
  bool IsFirstDelivered() const;
  void setIsFirstDelivered(bool value);
  // Local time, through the preference wrappers under "p" + id + "_stime"; now when missing.
  engine::DateTime TimeSchedulled() const;
  void setTimeSchedulled(engine::DateTime value);

  // Appended, not "p" + text: gcc 12 misreports a literal in front of a temporary string.
  std::string KeyDelivered() const { return std::string("p").append(std::to_string(id)).append("_d"); }
  std::string KeyTimeSchedulled() const { return std::string("p").append(std::to_string(id)).append("_stime"); }
};

}  // namespace Velquiz
