/*
 * Feeds the user's ads consent into the initialization chain. An answer already present at Start,
 * or one arriving later by event, completes this link's condition, and both Initialize overloads
 * ignore the consent they are given and forward the stored one.
 */
#include "game/ads/AdNetworksGDPRInitializer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/text/BoolText.h"
#include "game/services/GDPRConsent.h"

namespace AdNetworks {

void AdNetworksGDPRInitializer::AwakeSingleton() { _CheckManagerToUse(); }

void AdNetworksGDPRInitializer::Start() {
  auto* consent = Velquiz::GDPRConsent::instance();
  if (!consent) return;
  consent_ = consent->selfRef<Velquiz::GDPRConsent>();
  // The subscription may outlive this component, so the callback holds a Ref and tests it before
  // use.
  token_ = consent->OnAdsConsent.subscribe([self = selfRef<AdNetworksGDPRInitializer>()](bool isConsent) {
    if (self) self->OnGdprConsent(isConsent);
  });
  // An answer given before the subscription is picked up here.
  if (consent->_isConsentAdsSet()) OnGdprConsent(consent->_isConsentAds());
}

void AdNetworksGDPRInitializer::OnGdprConsent(bool isConsent) {
  Log(std::string("OnGdprConsent ") + engine::boolText(isConsent));
  _isConsent = isConsent;
  ConditionsMet();
}

void AdNetworksGDPRInitializer::ForceConsentIfNeeded() {
  // Once the condition is met there is an answer, so the user is not asked again.
  if (_isConditionsMet) return;
  Log("###Force get gdpr");
  if (auto* consent = Velquiz::GDPRConsent::instance()) consent->GetConsent();
}

void AdNetworksGDPRInitializer::Initialize(std::shared_ptr<AdsSettings> settings, bool /*GDPRConsent*/) {
  ForceConsentIfNeeded();
  AdnetworksInitializerBase::Initialize(std::move(settings), _isConsent);
}

void AdNetworksGDPRInitializer::Initialize(bool /*GDPRConsent*/) {
  ForceConsentIfNeeded();
  AdnetworksInitializerBase::Initialize(_isConsent);
}

void AdNetworksGDPRInitializer::OnDestroy() {
  // Zero means Start never subscribed.
  if (token_ != 0)
    if (auto* consent = consent_.get()) consent->OnAdsConsent.unsubscribe(token_);
  AdnetworksInitializerBase::OnDestroy();
}

}  // namespace AdNetworks

ENGINE_REGISTER_COMPONENT(AdNetworks::AdNetworksGDPRInitializer, "AdNetworksGDPRInitializer")
