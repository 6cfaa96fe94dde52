/*
 * Passes debug lines of three severities to one shared helper, whose body is discarded at compile
 * time while the switch is off.
 */
#include "game/foundation/kit/NimbDebug.h"

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"

#include <string>

namespace NimbKit {
namespace {

void write(engine::LogLevel level, std::string_view msg) {
  if constexpr (NimbDebug::isLog) {
    // Built by the first line written, then shared by all three severities.
    static const engine::PrefixedLog log{std::string(NimbDebug::PREFIX)};
    log.write(level, msg);
  } else {
    (void)level;
    (void)msg;
  }
}

}  // namespace

void NimbDebug::Log(std::string_view msg) { write(engine::LogLevel::Log, msg); }
void NimbDebug::LogWarning(std::string_view msg) { write(engine::LogLevel::Warning, msg); }
void NimbDebug::LogError(std::string_view msg) { write(engine::LogLevel::Error, msg); }

}  // namespace NimbKit
