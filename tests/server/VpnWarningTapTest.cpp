/*
 * Draws the gate's warning with the desktop popups and clicks its button through the UI script
 * runner, as a player would. The test passes only if the click reaches the popup while the
 * blocking layer is still up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "game/services/VpnCheckerController.h"
#include "platform/gaid/DesktopGaidPlugin.h"
#include "platform/nativepopups/DesktopNativePopups.h"
#include "platform/nativepopups/NativeDialog.h"
#include "server/ServerWorldFixture.h"

namespace {

// The gate's warning as the desktop draws it, touched as a player would: it lies above the
// gate's blocking layer, so its button takes the touch.
class VpnWarningTapTest : public server_testing::ServerWorldTest {
 protected:
  // Each member is built from those before it: the runtime needs the renderer, and the runner
  // needs the runtime.
  VpnWarningTapTest() : renderer({540, 960}), ui(std::make_unique<engine::UiRuntime>(world(), renderer)), runner(*ui) {
    auto desktop = std::make_unique<platform::nativepopups::DesktopNativePopups>();
    // The raw pointer is taken before ownership moves to the installed popups; it serves only to
    // look at the open ones.
    desktopPopups = desktop.get();
    platform::nativepopups::NativePopups::install(std::move(desktop));
  }
  ~VpnWarningTapTest() override {
    // The runtime refers to the world and the renderer, so it goes first, while both still exist.
    ui.reset();
    engine::Screen::reset();
  }

  engine::SoftwareRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
  engine::UiScriptRunner runner;
  platform::nativepopups::DesktopNativePopups* desktopPopups = nullptr;
};

TEST_F(VpnWarningTapTest, TheWarningsButtonIsReachableOverTheBlockingLayer) {
  setInterfaces({"lo", "tun0"});
  server().services().setAllowed(platform::gaid::DesktopGaidPlugin::advertisingId(), false);
  addServices(true, false);
  ASSERT_TRUE(advanceUntil([&] { return !desktopPopups->openPopups().empty(); }, 5.0));
  ASSERT_TRUE(Velquiz::VpnCheckerController::instance()->panel()->activeInHierarchy()) << "the layer is up";
  // The runner finds its target by object path, so the path must follow the popup's own hierarchy.
  const std::string button = desktopPopups->openPopups().front()->gameObject().path() + "/Window/Buttons/Button1";
  const auto steps = engine::ParseUiScript("click " + button);
  ASSERT_FALSE(steps.error);
  const auto failure = runner.run(steps.steps);
  ASSERT_FALSE(failure) << failure->message;
  frames(2);
  EXPECT_TRUE(log.contains("###VpnCheck: Try again click"));
}

}  // namespace
