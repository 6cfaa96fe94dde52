/*
 * Builds trace records and hands each as a line of JSON text to one process-wide writer. The two
 * record helpers shape the caller's facts into an object, and write adds the world's time, if
 * there is a world, and passes the line on. One mutex guards the writer both when it is replaced
 * and while it runs.
 */
#include "game/ads/AdsTrace.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "game/ads/AdUnit.h"
#include "game/ads/Placements.h"

namespace AdNetworks {
namespace {

struct TraceState {
  std::mutex mutex;
  AdsTrace::Writer writer;
};

TraceState& state() {
  static TraceState s;
  return s;
}

}  // namespace

void AdsTrace::setWriter(Writer writer) {
  std::lock_guard lock(state().mutex);
  state().writer = std::move(writer);
}

bool AdsTrace::enabled() {
  std::lock_guard lock(state().mutex);
  return static_cast<bool>(state().writer);
}

void AdsTrace::write(std::string_view type, nlohmann::json record) {
  auto& s = state();
  // Held until the writer returns; the mutex is not recursive, so a writer must not call back into
  // AdsTrace.
  std::lock_guard lock(s.mutex);
  // Checked again even after enabled(), since the writer can be removed between the two locks.
  if (!s.writer) return;
  nlohmann::json line = nlohmann::json::object();
  if (auto* world = engine::World::currentOrNull()) {
    line["time"] = world->time().time;
    line["realTime"] = world->time().unscaledTime;
    line["frame"] = world->time().frameCount;
  }
  line["type"] = type;
  // Copied last, so a record key named "time" or "type" replaces the value set above.
  for (auto& [key, value] : record.items()) line[key] = value;
  // Indent -1 keeps the record on one line, and the replace handler swaps invalid UTF-8 for U+FFFD
  // where dump would otherwise throw.
  s.writer(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AdsTrace::unitRecord(std::string_view type, std::string_view op, const AdUnit& unit, std::string_view before,
                          const nlohmann::json& extra) {
  if (!enabled()) return;
  nlohmann::json record = {{"op", op},
                           {"kind", ToString(unit.unitType())},
                           {"unit", unit.name()},
                           {"id", unit.identifier},
                           {"placement", Placements::Get()},
                           {"statusBefore", before},
                           {"statusAfter", ToString(unit.loadStatus())}};
  if (extra.is_object())
    for (auto& [key, value] : extra.items()) record[key] = value;
  write(type, std::move(record));
}

void AdsTrace::refused(std::string_view op, std::string_view kind, std::string_view unitName,
                       std::string_view identifier, std::string_view gate, std::string_view reason,
                       std::string_view status) {
  if (!enabled()) return;
  // The one status fills both fields, since a refused request does not change it.
  write("request", {{"op", op},
                    {"kind", kind},
                    {"unit", unitName},
                    {"id", identifier},
                    {"placement", Placements::Get()},
                    {"statusBefore", status},
                    {"statusAfter", status},
                    {"refused", {{"gate", gate}, {"reason", reason}}}});
}

}  // namespace AdNetworks
