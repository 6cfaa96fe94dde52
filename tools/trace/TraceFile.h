#pragma once

#include <nlohmann/json.hpp>

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace velquiz_trace {

// An ad-flow trace as `velquiz --ads-trace` writes it: one JSON object per line.
struct Trace {
  std::vector<nlohmann::json> records;
  // Lanes in order of first appearance: one per ad unit ("kind" or "kind:unit"), and "sdk"
  // for what concerns no unit (initialisation).
  std::vector<std::string> lanes;
};

// The lane a record is drawn in.
std::string LaneOf(const nlohmann::json& record);

// Reads a whole trace. Empty lines are skipped; a line that is not a JSON object, or lacks a
// numeric "time" or a text "op", makes the read fail with `error` naming the line.
std::optional<Trace> ReadTrace(std::istream& in, std::string& error);

}  // namespace velquiz_trace
