/*
 * Keeps one link of the ads initializer chain waiting until the VPN checker reports a passed test.
 * Start subscribes to the checker's event, hands the static check to AdNetworksManager, and
 * completes the link at once if the test had already passed; otherwise OnVpnTestPass completes it
 * on a positive result and then unsubscribes.
 */
#include "game/ads/AdNetworksManagerVpnInitializer.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/services/VpnCheckerController.h"

namespace AdNetworks {

bool AdNetworksManagerVpnInitializer::IsAdsAllowedByVpnChecker() {
  auto* vpn = Velquiz::VpnCheckerController::instance();
  // With no checker instance the answer is no, so ads stay blocked.
  return vpn != nullptr && vpn->isTestPassed();
}

void AdNetworksManagerVpnInitializer::AwakeSingleton() { _CheckManagerToUse(); }

void AdNetworksManagerVpnInitializer::Start() {
  auto* vpn = Velquiz::VpnCheckerController::instance();
  if (vpn) {
    vpn_ = vpn->selfRef<Velquiz::VpnCheckerController>();
    token_ = vpn->onTestPassedChanged.subscribe([self = selfRef<AdNetworksManagerVpnInitializer>()](bool isPassed) {
      if (self) self->OnVpnTestPass(isPassed);
    });
    _isSubscribed = true;
  }
  // For the life of the process: every later load and show asks the gate again.
  if (auto* manager = AdNetworksManager::instance()) manager->AddAdsAllowChecker(&IsAdsAllowedByVpnChecker);
  if (vpn && vpn->isTestPassed()) ConditionsMet();
}

void AdNetworksManagerVpnInitializer::OnVpnTestPass(bool isPassed) {
  if (!isPassed) return;
  Log("Test Passed - INIT NEXT");
  ConditionsMet();
  Unsubscribe();
}

void AdNetworksManagerVpnInitializer::Unsubscribe() {
  // The flag is cleared below, so a second call does nothing, as when OnDestroy follows a passed
  // test.
  if (_isSubscribed)
    if (auto* vpn = vpn_.get()) vpn->onTestPassedChanged.unsubscribe(token_);
  _isSubscribed = false;
}

void AdNetworksManagerVpnInitializer::OnDestroy() {
  Unsubscribe();
  AdnetworksInitializerBase::OnDestroy();
}

}  // namespace AdNetworks

ENGINE_REGISTER_COMPONENT(AdNetworks::AdNetworksManagerVpnInitializer, "AdNetworksManagerVpnInitializer")
