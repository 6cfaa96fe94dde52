/*
 * Confirms that logging through NimbDebug is switched off at compile time and that its calls leave
 * no log entry.
 */
#include "game/foundation/kit/NimbDebug.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace NimbKit {
namespace {

TEST(NimbDebug, SwitchedOffSoNothingIsLogged) {
  static_assert(!NimbDebug::isLog);
  EXPECT_EQ(NimbDebug::PREFIX, "### [DEBUG]: ");
  engine::LogCapture log;
  NimbDebug::Log("a");
  NimbDebug::LogWarning("b");
  NimbDebug::LogError("c");
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace NimbKit
