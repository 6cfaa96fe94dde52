/*
 * Checks the desktop package manager through the bridge, calling it by class and method name as
 * game code would. The "installedPackages" setting stands for the device's installed apps: a
 * listed package gives a launch intent that can be started, an unlisted one gives an empty value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Bridge.h"
#include "engine/settings/Settings.h"
#include "platform/android/PackageManager.h"

namespace {

using platform::android::PACKAGE_MANAGER_CLASS;

class PackageManagerTest : public testing::Test {
 protected:
  PackageManagerTest() {
    engine::Bridge::registerClass(PACKAGE_MANAGER_CLASS, std::make_shared<platform::android::PackageManager>());
  }
  // The bridge and the settings are shared by the whole process, so both are cleared to keep this
  // registration and package list out of later tests.
  ~PackageManagerTest() override {
    engine::Bridge::reset();
    engine::Settings::reset();
  }
  static engine::BridgeValue call(const char* method, const std::string& argument) {
    const engine::BridgeValue args[] = {engine::BridgeValue{argument}};
    return engine::Bridge::callStatic(PACKAGE_MANAGER_CLASS, method, args);
  }
};

TEST_F(PackageManagerTest, InstalledPackagesComeFromTheSettings) {
  engine::Settings::set("installedPackages", nlohmann::json::array({"com.lumora.app"}));
  const auto intent = call("getLaunchIntentForPackage", "com.lumora.app");
  ASSERT_FALSE(engine::BridgeText(intent).empty());
  // The intent is passed on in its text form, since the call helper takes a string argument.
  EXPECT_TRUE(engine::BridgeBool(call("startActivity", engine::BridgeText(intent))));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(call("getLaunchIntentForPackage", "com.wendro.makemoney")));
  EXPECT_FALSE(engine::BridgeBool(call("startActivity", "com.wendro.makemoney")));

  // Read at every call: a changed setting changes the answer.
  engine::Settings::set("installedPackages", nlohmann::json::array());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(call("getLaunchIntentForPackage", "com.lumora.app")));
}

}  // namespace
