/*
 * Takes a consent question from the bridge and decides who answers it: the setting, the stored
 * choice or the dialog, in that order. The bridge call itself returns an empty value; answers
 * travel later through the host to the named object. In some modes no answer is ever sent.
 */
#include "platform/consent/ConsentPlugin.h"

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "platform/consent/ConsentAnswer.h"
#include "platform/consent/ConsentChoice.h"
#include "platform/consent/ConsentDialog.h"
#include "platform/consent/ConsentPluginHost.h"

namespace platform::consent {

std::optional<engine::BridgeValue> ConsentPlugin::callStatic(std::string_view method,
                                                             std::span<const engine::BridgeValue> args) {
  // nullopt marks an unknown method, whereas a known one with bad arguments logs an error and
  // returns an empty value.
  if (method != "GetUserConsent") return std::nullopt;
  // (activity, publisher id, object name), as the Java method takes them.
  if (args.size() != 3 || std::holds_alternative<std::monostate>(args[0])) {
    engine::Log::error("ConsentPlugin: GetUserConsent needs the activity, the publisher id and the object name");
    return engine::BridgeValue{};
  }
  const std::string objectName = engine::BridgeText(args[2]);
  if (objectName.empty()) {
    engine::Log::error("ConsentPlugin: GetUserConsent without an object to answer to");
    return engine::BridgeValue{};
  }
  GetUserConsent(objectName);
  return engine::BridgeValue{};
}

// The host is made on first need and made again if the held reference has gone dead, so callers
// should not keep the returned reference.
ConsentPluginHost& ConsentPlugin::host() {
  if (ConsentPluginHost* live = host_.get()) return *live;
  auto& made = ConsentPluginHost::Create();
  host_ = made.selfRef<ConsentPluginHost>();
  return made;
}

// Only looks: unlike host(), it creates nothing when there is no live host.
ConsentDialog* ConsentPlugin::dialog() const {
  ConsentPluginHost* live = host_.get();
  return live ? live->dialog() : nullptr;
}

void ConsentPlugin::GetUserConsent(const std::string& objectName) {
  ++requests_;
  std::string error;
  // The setting is read at every question, so a change applies to the next one.
  auto rule = ParseConsentAnswer(engine::Settings::getString(SETTING), &error);
  if (!rule) {
    engine::Log::error("ConsentPlugin: setting \"consent\" is not understood (" + error + "); asking the user");
    // A default answer has mode Ask, so a mistyped setting falls through to the stored choice or
    // the dialog.
    rule = ConsentAnswer{};
  }
  switch (rule->mode) {
    case ConsentAnswer::Mode::Fail:
      engine::Log::error("ConsentPlugin: GetUserConsent failed: the consent form could not be loaded");
      return;
    case ConsentAnswer::Mode::Never:
      engine::Log::log("ConsentPlugin: GetUserConsent received; holding the answer back");
      return;
    case ConsentAnswer::Mode::Answer:
      // The run answers for the user, and the plugin keeps it as the user's choice.
      ConsentChoice{rule->ads, rule->analytics}.Save();
      // With "ads=yes,analytics=no,after=3" the choice is saved at once and only the reply waits 3
      // seconds.
      host().AnswerAfter(objectName, rule->ads, rule->analytics, rule->after);
      return;
    case ConsentAnswer::Mode::Ask: break;
  }
  // A stored choice is replayed with no delay and keeps the dialog from opening again.
  if (auto stored = ConsentChoice::Load()) {
    host().AnswerAfter(objectName, stored->ads, stored->analytics, 0.0);
    return;
  }
  if (dialogAllowed_) {
    host().ShowDialog(objectName);
    return;
  }
  engine::Log::log("ConsentPlugin: no stored choice and no one to ask; the question stays open (see --consent)");
}

}  // namespace platform::consent
