#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace AdNetworks {

class AdUnit;

// The ad-flow trace: one JSON line per ad request and per SDK event, for people and tests
// that want to follow the flow of every unit. Off unless a writer is set. Lines may come
// from the SDK's thread; the writer is called under a lock, one line at a time.
class AdsTrace {
 public:
  using Writer = std::function<void(const std::string& line)>;

  static void setWriter(Writer writer);
  static bool enabled();

  // One record: "time", "frame" and "type" are added here; the rest is the caller's.
  static void write(std::string_view type, nlohmann::json record);

  // A request or event about one unit: kind, unit name, SDK identifier, placement and the
  // reported status before and after it.
  static void unitRecord(std::string_view type, std::string_view op, const AdUnit& unit, std::string_view before,
                         const nlohmann::json& extra);
  // A request that a gate refused.
  static void refused(std::string_view op, std::string_view kind, std::string_view unitName,
                      std::string_view identifier, std::string_view gate, std::string_view reason,
                      std::string_view status);
};

}  // namespace AdNetworks
