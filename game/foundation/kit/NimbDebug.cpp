/*
 * Puts a fixed prefix before debug messages and passes them to the engine log at three levels
 * through one helper.
 */
#include "game/foundation/kit/NimbDebug.h"

#include "engine/core/Log.h"

#include <string>

namespace NimbKit {
namespace {

void write(engine::LogLevel level, std::string_view msg) {
  // While isLog is false this branch is discarded at compile time, so no string is built.
  if constexpr (NimbDebug::isLog) {
    std::string line(NimbDebug::PREFIX);
    line += msg;
    engine::Log::write(level, line);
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
