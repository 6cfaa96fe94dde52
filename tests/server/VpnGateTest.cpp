/*
 * Tests the gate that holds the game back while it checks for a VPN. A test picks the network
 * interfaces and the server's answer or fault, calls start, and steps simulated time until the
 * gate passes or a popup is shown. It then presses or dismisses the popup and watches the gate's
 * layer, its pass changes and the number of VPN requests stored by the server. Interfaces,
 * reachability and refusals are set before start, so the first check already sees them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/DeviceInfo.h"
#include "engine/net/NetworkReachability.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/localization/LocalizationController.h"
#include "game/services/GAIDGetter.h"
#include "game/services/VpnCheckerController.h"
#include "platform/gaid/DesktopGaidPlugin.h"
#include "server/ServerWorldFixture.h"

namespace {

using Velquiz::VpnCheckerController;
using velquiz_server::Endpoint;
using velquiz_server::Fault;

class VpnGateTest : public server_testing::ServerWorldTest {
 protected:
  VpnCheckerController& gate() { return *VpnCheckerController::instance(); }
  // Creates the gate and then records its pass changes. The subscription needs the instance, so it
  // follows addServices, and no frame is stepped in this method before it is in place.
  void start() {
    addServices(true, false);
    gate().onTestPassedChanged.subscribe([this](bool passed) { changes.push_back(passed); });
  }
  // A missing panel counts as hidden, so this can be called before the gate has built its layer.
  bool layerShown() {
    auto* panel = gate().panel();
    return panel != nullptr && panel->activeSelf();
  }
  std::vector<bool> changes;
};

TEST_F(VpnGateTest, OpensWithoutATunnelInterfaceAndAsksNoServer) {
  start();
  frames(1);
  EXPECT_TRUE(layerShown());
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 3.0));
  // The first check comes 2 s after start, so an earlier pass would mean that the gate opened
  // without it.
  EXPECT_GE(engine::Time::time(), 2.0f);
  EXPECT_TRUE(log.contains("###VpnCheck: VPN not detected. Continue."));
  // The layer may stay up for a moment after the pass, so half a second is allowed before it must
  // be gone.
  advance(0.5);
  EXPECT_FALSE(layerShown());
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 0u);
  EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(VpnGateTest, AllowedUserThroughATunnelPassesAndTheAnswerIsReusedUntilFocusReturns) {
  setInterfaces({"lo", "tun0"});
  start();
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 4.0));
  EXPECT_TRUE(log.contains("###VpnCheck: VPN allowed. Continue."));
  const auto stored = server().requests().last(1, "vpn");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].path, "/c/s");
  EXPECT_EQ(stored[0].query, "package=com.velquiz.game&gaid=" + Velquiz::GAIDGetter::gaid());
  EXPECT_NE(stored[0].headers.find("vd: true"), std::string::npos);

  // Ten seconds with the gate open must not add a second request.
  advance(10.0);
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 1u);

  world().sendApplicationFocus(false);
  world().sendApplicationFocus(true);
  // The return of focus closes the gate at once, with no frame in between. The next pass needs a
  // new request, hence two in total and the changes true, false, true.
  EXPECT_FALSE(gate().isTestPassed());
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 2.0));
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 2u);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(popups->shown.empty());  // a quick answer is never taken for the timeout
}

TEST_F(VpnGateTest, TheLayerIsATopmostButtonAndATapOnItTestsAgain) {
  setInterfaces({"tun0"});
  start();
  frames(1);
  auto* panel = gate().panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name(), "CanvasVpnChecker");
  // The largest signed 16-bit value, which puts the layer above canvases with a lower sorting
  // order.
  EXPECT_EQ(panel->GetComponent<engine::Canvas>()->sortingOrder(), 32767);
  auto* shade = panel->findChild("Image");
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->GetComponent<engine::Image>()->color(), (engine::Color{0, 0, 0, 0.5f}));
  frames(10);
  ASSERT_TRUE(layerShown());

  // Before the first scheduled check (2 s after start), a tap runs one at once.
  shade->GetComponent<engine::Button>()->Press();
  // The time limit and the check below keep this pass ahead of the scheduled one at 2 s, so the
  // tap must have caused it. The single request shows that the tap started one check.
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 1.5));
  EXPECT_LT(engine::Time::time(), 2.0f);
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 1u);
}

TEST_F(VpnGateTest, RefusedUserIsWarnedAndTheButtonAsksTheServerAgain) {
  setInterfaces({"tun0"});
  // Taken from the plugin because the refusal is set before start, when the getter is not in the
  // world yet.
  const std::string id = platform::gaid::DesktopGaidPlugin::advertisingId();
  server().services().setAllowed(id, false);
  start();
  ASSERT_TRUE(advanceUntil([&] { return !popups->shown.empty(); }, 4.0));
  EXPECT_TRUE(log.contains("###VpnCheck: VPN not allowed!"));
  const auto& warning = popups->shown.back();
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.message, "In order to play this game you must disable your VPN connection");
  ASSERT_EQ(warning.buttons.size(), 1u);
  EXPECT_EQ(warning.buttons[0].text, "Try Again");
  // Three more seconds without a press: the gate must stay closed behind its layer.
  advance(3.0);
  EXPECT_FALSE(gate().isTestPassed());
  EXPECT_TRUE(layerShown());
  EXPECT_EQ(popups->shown.size(), 1u);  // never a second warning over the first

  // The server's table changes before the press, so the retry passes only if it asks again instead
  // of using the earlier refusal. That makes two requests.
  server().services().setAllowed(id, true);
  pressPopup();
  EXPECT_TRUE(log.contains("###VpnCheck: Try again click"));
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 2.0));
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 2u);
  EXPECT_EQ(popups->shown.size(), 1u);
}

// The warnings come up on a first run, in the system's language, from the game's table.
class VpnGateLanguageTest : public VpnGateTest, public testing::WithParamInterface<engine::SystemLanguage> {
 protected:
  // Set in the constructor, before a test adds the services, so the gate starts with this
  // language.
  VpnGateLanguageTest() { engine::DeviceInfo::setSystemLanguage(GetParam()); }
  std::string table(const char* key) {
    // Checks that the key exists for this language, so a missing entry is reported by name and not
    // just as two differing texts.
    EXPECT_TRUE(NimbLocalization::LocalizationController::IsExist(key, GetParam())) << key;
    return NimbLocalization::LocalizationController::GetLocalizedString(key, GetParam());
  }
};

TEST_P(VpnGateLanguageTest, TheWarningAndTheNoInternetPopupSpeakThePlayersLanguage) {
  setInterfaces({"tun0"});
  server().services().setAllowed(platform::gaid::DesktopGaidPlugin::advertisingId(), false);
  start();
  ASSERT_TRUE(advanceUntil([&] { return !popups->shown.empty(); }, 4.0));
  // A copy, because the second popup is added to the same vector later and may move its elements.
  const auto warning = popups->shown.back();
  EXPECT_EQ(warning.title, table("vpn_warning_title"));
  EXPECT_EQ(warning.message, table("vpn_warning_text"));
  ASSERT_EQ(warning.buttons.size(), 1u);
  EXPECT_EQ(warning.buttons[0].text, table("vpn_button_try_again"));
  // Guards against a table that holds the English text under another language, which the
  // comparisons above would accept.
  if (GetParam() != engine::SystemLanguage::English) {
    EXPECT_NE(warning.title, "Warning");
  }

  // The user is still refused on the server, but the network is now gone. The press must therefore
  // lead to the no-internet popup and not to a second VPN warning.
  engine::NetworkReachability::setOverride(engine::Reachability::NotReachable);
  pressPopup();
  ASSERT_TRUE(advanceUntil([&] { return popups->shown.size() >= 2; }, 2.0));
  const auto noInternet = popups->shown.back();
  EXPECT_EQ(noInternet.message, table("vpn_no_internet_text"));
  ASSERT_EQ(noInternet.buttons.size(), 1u);
  EXPECT_EQ(noInternet.buttons[0].text, table("button_ok"));
}

INSTANTIATE_TEST_SUITE_P(Languages, VpnGateLanguageTest,
                         testing::Values(engine::SystemLanguage::English, engine::SystemLanguage::Russian,
                                         engine::SystemLanguage::German, engine::SystemLanguage::Ukrainian),
                         [](const auto& language) { return std::string(engine::ToString(language.param)); });

TEST_F(VpnGateTest, DismissingTheWarningQuitsTheApp) {
  setInterfaces({"tun0"});
  server().services().setAllowed(platform::gaid::DesktopGaidPlugin::advertisingId(), false);
  start();
  ASSERT_TRUE(advanceUntil([&] { return !popups->shown.empty(); }, 4.0));
  dismissPopup();
  // The quit request is looked for one frame after the dismissal.
  frames(1);
  EXPECT_TRUE(log.contains("###VpnCheck: Quit app"));
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(VpnGateTest, WithoutInternetTheRetryPopupWaitsForTheNetwork) {
  setInterfaces({"tun0"});
  engine::NetworkReachability::setOverride(engine::Reachability::NotReachable);
  start();
  ASSERT_TRUE(advanceUntil([&] { return !popups->shown.empty(); }, 4.0));
  EXPECT_TRUE(log.contains("###VpnCheck: No internet connection"));
  const auto& popup = popups->shown.back();
  EXPECT_EQ(popup.title, " ");
  EXPECT_EQ(popup.message,
            "An internet connection is required to play this game, please check your internet connection and retry");
  EXPECT_EQ(popup.buttons.at(0).text, "Ok");
  // With the network reported as unreachable, the gate must not even try the server.
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 0u);

  // The network is restored before the press, so the retry finds it and the first request goes
  // out.
  engine::NetworkReachability::setOverride(engine::Reachability::ReachableViaLocalAreaNetwork);
  pressPopup();
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 2.0));
  EXPECT_EQ(requestsTo(Endpoint::Vpn), 1u);
}

TEST_F(VpnGateTest, ASlowServerShowsTheTimeoutPopupAfterTenSeconds) {
  setInterfaces({"tun0"});
  // Twelve seconds is longer than the gate's ten, so the popup has to come from the gate's own
  // timeout and not from the server's answer.
  server().setFault(Endpoint::Vpn, {Fault::Kind::Slow, 12});
  start();
  ASSERT_TRUE(advanceUntil([&] { return gate().isRetrievingData; }, 3.0));
  // Measured from the moment the request is under way, since the 2 s before the first check are
  // not part of the timeout.
  const float requestedAt = engine::Time::time();
  ASSERT_TRUE(advanceUntil([&] { return !popups->shown.empty(); }, 12.0));
  EXPECT_NEAR(engine::Time::time() - requestedAt, 10.0f, 0.5f);
  EXPECT_EQ(popups->shown.back().title, "");
  EXPECT_EQ(popups->shown.back().message, "Please check your internet connection and try again");
  EXPECT_FALSE(gate().isTestPassed());

  // Cleared before the press, or the retry would wait on a slow answer again and miss the 3 s
  // limit.
  server().setFault(Endpoint::Vpn, {});
  pressPopup();
  ASSERT_TRUE(advanceUntil([&] { return gate().isTestPassed(); }, 3.0));
}

}  // namespace
