/*
 * Turns scores, amounts and custom values into the address of a GET request and sends it once the
 * advertising identifier and consent allow. The Submit methods build a parameter list, wait for
 * the identifier if needed and pass the finished address to the base class as the event. The base
 * calls SendEvent() at once or later from its queue, and each call starts its own request routine.
 * The cooldown methods gather scores in `_scoreDelayed` and share `_timeLastSend`, while the
 * multiplier is applied when a score is submitted.
 */
#include "game/services/NetworkStatsSender.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/LogRedaction.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/UrlEscape.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/settings/Settings.h"
#include "engine/text/BoolText.h"
#include "engine/time/Time.h"
#include "game/services/GAIDGetter.h"
#include "game/services/ServerAnswer.h"

namespace Velquiz {
namespace {

// BuildAddress() writes this key and AddressForLog() searches for it, so both must keep using the
// same text.
constexpr const char* kGaidKey = "&gaid=";

}  // namespace

void NetworkStatsSender::Reflect(engine::FieldVisitor& f) {
  GdprDependAnalyticsService::Reflect(f);
  f("_cooldown", _cooldown);
  f("_isIgnoreOnCooldown", _isIgnoreOnCooldown);
}

void NetworkStatsSender::Awake() {
  // Set before the base wakes: the path of the held-event file is built from `_name` once, on
  // first use.
  _name = "relay-stats-sender";
  GdprDependAnalyticsService::Awake();
  // Lets the first report pass without a wait: with a cooldown of 10, at time 0.5 the elapsed time
  // is 10.5.
  _timeLastSend = -_cooldown;
  // An extra instance stops here and does not take over the report links.
  if (instance() != this) return;
  _serverList[ServerType::newServer] = engine::Settings::getString(SERVER_SETTING);
  // The gameplay controller and the end-of-game popup report through these links.
  scoreLink_ = GameplayLinks::scoreSubmitter.install(*this);
  amountLink_ = ScreenLinks::amountSubmitter.install(*this);
}

void NetworkStatsSender::OnDestroy() {
  scoreLink_.reset();
  amountLink_.reset();
  GdprDependAnalyticsService::OnDestroy();
}

std::string NetworkStatsSender::AppIdentifier() const {
  return _isCustomIdentifier ? _identifierCustom : engine::DeviceInfo::packageIdentifier();
}

// An empty value goes back to the package identifier. Addresses already built, including those in
// the queue, keep the identifier they were built with.
void NetworkStatsSender::setAppIdentifier(const std::string& value) {
  _identifierCustom = value;
  _isCustomIdentifier = !value.empty();
  if (value.empty()) {
    Log("Set default identifier: " + engine::DeviceInfo::packageIdentifier());
  } else {
    Log("Set custom identifier: " + value);
  }
}

// Submit() builds no address before the identifier is set, so a queued report normally waits only
// for consent.
bool NetworkStatsSender::CheckConditions() { return GAIDGetter::isGaidSet(); }

std::string NetworkStatsSender::BuildAddress(const Parameters& parameters) const {
  const auto base = _serverList.find(_server);
  std::string address = base != _serverList.end() ? base->second : std::string();
  address += "progress?game_id=" + engine::EscapeURL(AppIdentifier());
  address += kGaidKey + engine::EscapeURL(GAIDGetter::gaid());
  for (const auto& [name, value] : parameters)
    address += "&" + engine::EscapeURL(name) + "=" + engine::EscapeURL(value);
  return address;
}

// Shortens only the text between the key and the next "&". In "...&gaid=abcd&score=5" that is
// "abcd"; when no "&" follows, find() gives npos and min() turns it into the end of the address.
std::string NetworkStatsSender::AddressForLog(const std::string& address) {
  const auto key = address.find(kGaidKey);
  if (key == std::string::npos) return address;
  const auto start = key + std::char_traits<char>::length(kGaidKey);
  const auto end = std::min(address.find('&', start), address.size());
  return address.substr(0, start) + engine::ShortForLog(std::string_view(address).substr(start, end - start)) +
         address.substr(end);
}

// The values are fixed at this call, with the score already multiplied; only the rest of the
// address can still change while the identifier is awaited.
void NetworkStatsSender::Submit(Parameters parameters, bool isNewRecord) {
  parameters.emplace_back("is_new_record", engine::boolText(isNewRecord));
  if (GAIDGetter::isGaidSet()) {
    LogEvent(BuildAddress(parameters));
    return;
  }
  // The address is built when the identifier arrives, with the values current then.
  auto self = selfRef<NetworkStatsSender>();
  // The component may be gone when the identifier arrives, so the reference is tested inside the
  // callback.
  GAIDGetter::ExecuteOnGaid(std::function<void()>([self, parameters = std::move(parameters)] {
    if (self) self->LogEvent(self->BuildAddress(parameters));
  }));
}

void NetworkStatsSender::SubmitScore(int score, bool isNewRecord) {
  Submit({{"score", std::to_string(GetScoreMultiplied(score))}}, isNewRecord);
}

void NetworkStatsSender::SubmitAmount(int amount, bool isNewRecord) {
  Submit({{"amount", std::to_string(amount)}}, isNewRecord);
}

void NetworkStatsSender::SubmitScoreAmount(int score, int amount, bool isNewRecord) {
  Submit({{"score", std::to_string(GetScoreMultiplied(score))}, {"amount", std::to_string(amount)}}, isNewRecord);
}

// The values go out in the key order of the map, and the score multiplier does not touch them.
void NetworkStatsSender::SubmitCustomStats(const std::map<std::string, std::string>& stats, bool isNewRecord) {
  Submit(Parameters(stats.begin(), stats.end()), isNewRecord);
}

// Adds up scores until more than `_cooldown` seconds have passed since the last send. With a
// cooldown of 10 and a send at 20, scores of 5 at 23 and 7 at 26 are held, and 3 at 31 sends 15.
// With `_isIgnoreOnCooldown` the first two are dropped and only 3 is sent.
void NetworkStatsSender::SubmitScoreCooldown(int score, bool isNewRecord) {
  _scoreDelayed += score;
  const float elapsed = engine::Time::time() - _timeLastSend;
  if (elapsed > _cooldown) {
    Log("SubmitScoreCooldown " + std::to_string(_scoreDelayed));
    _timeLastSend = engine::Time::time();
    SubmitScore(_scoreDelayed, isNewRecord);
    _scoreDelayed = 0;
  } else if (!_isIgnoreOnCooldown) {
    Log("Not submit - cooldown: " + std::to_string(elapsed) + " delayed: " + std::to_string(_scoreDelayed));
  } else {
    Log("Not submit - cooldown: " + std::to_string(elapsed));
    _scoreDelayed = 0;
  }
}

void NetworkStatsSender::SubmitScoreCooldownForced(bool isNewRecord) {
  Log("Force SubmitScoreCooldown " + std::to_string(_scoreDelayed));
  // The cooldown starts again even when no score is held and nothing is sent.
  _timeLastSend = engine::Time::time();
  if (_scoreDelayed <= 0) return;
  SubmitScore(_scoreDelayed, isNewRecord);
  _scoreDelayed = 0;
}

// The amount travels only with a held score; without one there is no report.
void NetworkStatsSender::SubmitScoreAmountCooldownForced(int amount, bool isNewRecord) {
  Log("Force SubmitScoreCooldown " + std::to_string(_scoreDelayed));
  _timeLastSend = engine::Time::time();
  if (_scoreDelayed <= 0) return;
  SubmitScoreAmount(_scoreDelayed, amount, isNewRecord);
  _scoreDelayed = 0;
}

// Nothing fires when the time is up: GetScoreMultiplied() notices it at the next score. With 2 for
// 60 seconds, a score of 50 counts as 100 until then and as 50 afterwards.
void NetworkStatsSender::SetScoreMultiplier(int multiplier, int seconds) {
  _scoreMultiplier = multiplier;
  _multiplierDuration = seconds;
  _multiplierStartsTime = engine::DateTime::UtcNow();
  _isMultiplierSet = true;
}

void NetworkStatsSender::SetScoreMultiplier(int multiplier) {
  _scoreMultiplier = multiplier;
  // Ends an earlier timed multiplier, whose expiry would otherwise set this one back to 1.
  _isMultiplierSet = false;
}

int NetworkStatsSender::GetScoreMultiplied(int score) {
  Log("SCORE " + std::to_string(score) + " MULT " + std::to_string(_scoreMultiplier));
  if (_isMultiplierSet && engine::DateTime::UtcNow() > _multiplierStartsTime.AddSeconds(_multiplierDuration)) {
    _scoreMultiplier = 1;
    _isMultiplierSet = false;
  }
  // A 32-bit product that wraps rather than overflowing.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(score) * static_cast<std::uint32_t>(_scoreMultiplier));
}

void NetworkStatsSender::SendEvent(const std::string& /*name*/, const std::string& parameters) {
  // Written whatever `_isLog` says, so the identifier has to be shortened first.
  engine::Log::log("RequestString = " + AddressForLog(parameters));
  // Returns without waiting for the answer, so the queue can start the next report while this one
  // is still open.
  StartCoroutine(SendRoutine(parameters));
}

// Takes the address by value, because the routine runs on after the caller's string may be gone.
engine::Routine NetworkStatsSender::SendRoutine(std::string address) {
  Log("Send Request ");
  auto request = engine::WebRequest::Get(std::move(address));
  request.setTimeoutFromSetting(TIMEOUT_SETTING, DEFAULT_TIMEOUT);
  Log("Send Request SENDED");
  auto operation = engine::WebRequests::send(std::move(request));
  while (!operation->isDone()) co_await engine::NextFrame{};
  const auto& result = operation->result();
  // A failed report is not repeated: the server only counts, and a retry could count twice.
  if (result.isError()) {
    // Errors are logged even with `_isLog` off, successful answers only with it on.
    engine::Log::log(ServerAnswerForLog(result));
  } else {
    Log(ServerAnswerForLog(result));
  }
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::NetworkStatsSender, "NetworkStatsSender")
