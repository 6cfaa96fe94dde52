/*
 * Checks that static calls and field reads by name reach the plugin object registered under a
 * class name, and that Application passes on URL opening and quitting. A plugin answers an unknown
 * member with an empty optional, which the bridge turns into a monostate value and an error in the
 * log.
 */
#include "engine/app/Bridge.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

class EchoPlugin final : public BridgeClass {
 public:
  std::optional<BridgeValue> callStatic(std::string_view method, std::span<const BridgeValue> args) override {
    // A call without arguments is refused as well, because args[0] must not be read from an empty
    // span.
    if (method != "echo" || args.empty()) return std::nullopt;
    return args[0];
  }
  std::optional<BridgeValue> getStatic(std::string_view field) override {
    if (field == "VERSION") return BridgeValue{std::int64_t{3}};
    return std::nullopt;
  }
};

class BridgeTest : public testing_support::HeadlessWorldTest {
 protected:
  // Registrations are static and would outlast the test, including a URL opener whose lambda
  // refers to a local string of the test body.
  ~BridgeTest() override {
    Bridge::reset();
    Application::reset();
  }
};

TEST_F(BridgeTest, RoutesCallsToTheRegisteredClassAndReportsUnknownOnes) {
  Bridge::registerClass("com.example.Echo", std::make_shared<EchoPlugin>());
  const BridgeValue arg = std::string("hi");
  EXPECT_EQ(BridgeText(Bridge::callStatic("com.example.Echo", "echo", std::span(&arg, 1))), "hi");
  EXPECT_EQ(std::get<std::int64_t>(Bridge::getStatic("com.example.Echo", "VERSION")), 3);

  EXPECT_TRUE(std::holds_alternative<std::monostate>(Bridge::callStatic("com.example.Echo", "missing")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Bridge::callStatic("com.example.Nope", "echo")));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Bridge: no method missing in com.example.Echo"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Bridge: class not found: com.example.Nope"));
}

TEST_F(BridgeTest, OpenUrlGoesToTheOpenerAndQuitReachesTheWorld) {
  std::string opened;
  Application::setUrlOpener([&](const std::string& url) { opened = url; });
  Application::OpenURL("https://example.org/app");
  EXPECT_EQ(opened, "https://example.org/app");
  Application::Quit();
  EXPECT_TRUE(world().quitRequested());
}

}  // namespace
}  // namespace engine
