/*
 * Turns trace text into records plus the list of lanes they fall in, one line at a time, and gives
 * up at the first bad line, so a caller gets a whole trace or none.
 */
#include "tools/trace/TraceFile.h"

#include <algorithm>

namespace velquiz_trace {

std::string LaneOf(const nlohmann::json& record) {
  const auto kind = record.find("kind");
  // A kind that is missing, empty or not text counts as no ad unit. Kind "banner" with unit "a"
  // gives "banner:a"; with a numeric unit it gives "banner".
  if (kind == record.end() || !kind->is_string() || kind->get_ref<const std::string&>().empty()) return "sdk";
  std::string lane = kind->get<std::string>();
  if (const auto unit = record.find("unit");
      unit != record.end() && unit->is_string() && !unit->get_ref<const std::string&>().empty())
    lane += ":" + unit->get<std::string>();
  return lane;
}

std::optional<Trace> ReadTrace(std::istream& in, std::string& error) {
  Trace trace;
  std::string line;
  // Blank lines are counted too, so the number in an error matches the line in an editor.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // With exceptions turned off, bad JSON comes back as a discarded value, tested below.
    auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
      error = "line " + std::to_string(number) + ": not a JSON object";
      return std::nullopt;
    }
    const auto time = record.find("time");
    const auto op = record.find("op");
    if (time == record.end() || !time->is_number() || op == record.end() || !op->is_string()) {
      error = "line " + std::to_string(number) + ": a trace record needs a numeric \"time\" and a text \"op\"";
      return std::nullopt;
    }
    // The lane is taken before the record is moved into the trace.
    auto lane = LaneOf(record);
    if (std::find(trace.lanes.begin(), trace.lanes.end(), lane) == trace.lanes.end()) trace.lanes.push_back(lane);
    trace.records.push_back(std::move(record));
  }
  return trace;
}

}  // namespace velquiz_trace
