/*
 * Turns the advertising identifier into a list of player segments and a placement text for the ads
 * layer. Start waits for GAIDGetter, Login posts the identifier, OnTicket takes the session ticket
 * from the answer and requests the segments with it, and OnSegments stores them and calls
 * GeneratePlacement. SendRequest carries both requests and picks the next step through its handler
 * argument. A connection error repeats the same request, while an answer without the success code
 * ends the chain before any segments are stored.
 */
#include "game/services/GAIDUserSegments.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/LogEscape.h"
#include "engine/core/PrefixedLog.h"
#include "engine/json/JsonNumbers.h"
#include "engine/net/UrlEscape.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/settings/Settings.h"
#include "game/foundation/Coroutines.h"
#include "game/services/GAIDGetter.h"

namespace Velquiz {
namespace {

// Searched for as raw text, so spacing counts: "code": 200 with a space after the colon is not
// taken as success.
constexpr std::string_view kCodeOk = "\"code\":200";
constexpr std::string_view kGaidPlaceholder = "%GAID%";

// Members of the wrong type read as their defaults, as a lenient mapper would leave them.
template <typename T>
void readMember(const nlohmann::json& object, const char* name, T& out) {
  if constexpr (std::is_arithmetic_v<T>) {
    // Numbers and flags through the checked reader: a code of 1e300 is no int.
    engine::ReadJsonField(object, name, out, "the segment service's answer");
  } else {
    if (!object.is_object()) return;
    const auto it = object.find(name);
    if (it == object.end()) return;
    // get throws on a type mismatch; swallowing that leaves out with the value the caller gave it.
    try {
      out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
    }
  }
}

// An entry that is no object still yields a Segment, with all three strings empty, so the list
// keeps the service's length.
GAIDUserSegments::Segment readSegment(const nlohmann::json& j) {
  GAIDUserSegments::Segment s;
  readMember(j, "Id", s.Id);
  readMember(j, "Name", s.Name);
  readMember(j, "ABTestParent", s.ABTestParent);
  return s;
}

// Splits at U+2336 after turning every " - " into it, so a name holding U+2336 splits there too.
std::vector<std::string> splitName(const std::string& name) {
  static const std::string mark = "\u2336";
  std::string marked;
  for (std::size_t i = 0; i < name.size();) {
    // Matches do not overlap: in "A - - B" the first " - " becomes the mark and "- B" is left,
    // giving "A" and "- B".
    if (name.compare(i, 3, " - ") == 0) {
      marked += mark;
      i += 3;
    } else {
      marked += name[i++];
    }
  }
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto at = marked.find(mark, start);
    // Runs at least once, so even an empty name gives one empty piece and front() on the result is
    // valid.
    pieces.push_back(marked.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + mark.size();
  }
  return pieces;
}

// A header value with a control character could end the header early and add others (CR, LF).
bool isSafeHeaderValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    // Where char is signed, bytes of 0x80 and up are negative and would pass for control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

std::string GAIDUserSegments::Segment::NameName() const {
  const std::string piece = Name.empty() ? std::string() : splitName(Name).front();
  engine::Log::log("=== " + piece);
  return piece;
}

std::string GAIDUserSegments::Segment::NameValue() const {
  const auto pieces = splitName(Name);
  // Only the second piece counts: "A - B - C" gives "B", and a name without a separator gives an
  // empty string.
  const std::string piece = pieces.size() > 1 ? pieces[1] : std::string();
  engine::Log::log("=== " + piece);
  return piece;
}

std::string GAIDUserSegments::URI_SESSION_TICKET() {
  return engine::Settings::getString(HOST_SETTING) +
         "/Client/LoginWithCustomID?CreateAccount=true&CustomId=" + std::string(kGaidPlaceholder) +
         "&TitleId=" + engine::EscapeURL(engine::Settings::getString(TITLE_ID_SETTING));
}

std::string GAIDUserSegments::URI_SERVER_DATA() {
  return engine::Settings::getString(HOST_SETTING) + "/Client/GetPlayerSegments";
}

void GAIDUserSegments::Reflect(engine::FieldVisitor& fields) {
  fields("isShowBannerAfterGetting", isShowBannerAfterGetting);
  fields("isLog", isLog);
}

void GAIDUserSegments::Log(std::string_view message) const {
  static const engine::PrefixedLog log("###UserSegment: ");
  if (isLog) log.log(message);
}

bool GAIDUserSegments::IsHasSegmentByName(std::string_view segment) const {
  for (const auto& s : _dataCurrent)
    if (s.Name == segment) return true;
  return false;
}

bool GAIDUserSegments::IsHasSegmentByNamePart(std::string_view namePart) const {
  return GetSegmentByNamePart(namePart).has_value();
}

std::optional<GAIDUserSegments::Segment> GAIDUserSegments::GetSegmentByNamePart(std::string_view namePart) const {
  // The first match in the service's order wins, returned as a copy that outlives a later change
  // of _dataCurrent. An empty namePart matches the first segment there is.
  for (const auto& s : _dataCurrent)
    if (s.Name.find(namePart) != std::string::npos) return s;
  return std::nullopt;
}

void GAIDUserSegments::Start() {
  auto self = selfRef<GAIDUserSegments>();
  // The task may wait in the queue for long, so the component is checked again when it runs.
  GAIDGetter::ExecuteOnGaid([self](const std::string& gaid) {
    if (self) self->Login(gaid);
  });
}

void GAIDUserSegments::Login(const std::string& gaid) {
  std::string uri = URI_SESSION_TICKET();
  // The identifier is escaped: an outside value must not be able to reshape the address.
  uri.replace(uri.find(kGaidPlaceholder), kGaidPlaceholder.size(), engine::EscapeURL(gaid));
  StartCoroutine(SendRequest(std::move(uri), {}, &GAIDUserSegments::OnTicket, false));
}

// Arguments come by value because the coroutine goes on after its caller has returned and its
// temporaries are gone.
engine::Routine GAIDUserSegments::SendRequest(std::string uri, engine::WebHeaders headers, Handler handler,
                                              bool logBody) {
  auto request = engine::WebRequest::Post(uri, "");
  request.setTimeoutFromSetting(TIMEOUT_SETTING, DEFAULT_TIMEOUT);
  request.setHeader("Content-Type", "application/json");
  for (auto& [name, value] : headers) request.setHeader(name, value);
  auto operation = engine::WebRequests::send(std::move(request));
  while (!operation->isDone()) co_await engine::NextFrame{};
  const auto& result = operation->result();
  // Only this status leads to a repeat, with no limit on the number of tries; other results go to
  // the handler, which looks for the success code in the text.
  if (result.status == engine::WebRequestStatus::ConnectionError) {
    Log("Error while sending: " + engine::OutsideTextForLog(result.error));
    Log("Repeat request in 3 sec...");
    auto self = selfRef<GAIDUserSegments>();
    // The lambda holds copies, as this coroutine's frame ends at co_return before the delay is
    // over.
    Coroutines::ActionDelayed(
        [self, uri, headers, handler, logBody] {
          if (self) self->StartCoroutine(self->SendRequest(uri, headers, handler, logBody));
        },
        RETRY_DELAY);
    co_return;
  }
  // The login answer carries the session ticket: it is never written out.
  Log(logBody ? "Received: " + engine::OutsideTextForLog(result.text) : std::string("Received: "));
  (this->*handler)(result.text);
}

GAIDUserSegments::SessionTicketData GAIDUserSegments::ReadTicket(const std::string& body) {
  // With exceptions off, malformed text parses to a discarded value; that is no object, so the
  // data block is skipped and the session ticket stays empty.
  const auto json = nlohmann::json::parse(body, nullptr, false);
  SessionTicketData ticket;
  readMember(json, "code", ticket.code);
  readMember(json, "status", ticket.status);
  if (json.is_object() && json.contains("data")) {
    const auto& data = json["data"];
    readMember(data, "SessionTicket", ticket.data.SessionTicket);
    readMember(data, "PlayFabId", ticket.data.PlayFabId);
    readMember(data, "NewlyCreated", ticket.data.NewlyCreated);
  }
  return ticket;
}

GAIDUserSegments::ServerResponseData GAIDUserSegments::ReadSegments(const std::string& body) {
  const auto json = nlohmann::json::parse(body, nullptr, false);
  ServerResponseData response;
  readMember(json, "code", response.code);
  readMember(json, "status", response.status);
  // value() throws on anything but an object, so the type of "data" is checked first.
  if (json.is_object() && json.contains("data") && json["data"].is_object()) {
    const auto& list = json["data"].value("Segments", nlohmann::json::array());
    if (list.is_array())
      for (const auto& entry : list) response.data.Segments.push_back(readSegment(entry));
  }
  return response;
}

void GAIDUserSegments::OnTicket(const std::string& body) {
  if (body.find(kCodeOk) == std::string::npos) return;
  const SessionTicketData ticket = ReadTicket(body);
  Log("TICKET ");
  if (!isSafeHeaderValue(ticket.data.SessionTicket)) {
    // The ticket itself is a secret and stays out of the log.
    engine::Log::warning("###UserSegment: the session ticket holds control characters; segments are not asked for");
    return;
  }
  StartCoroutine(SendRequest(URI_SERVER_DATA(), {{"X-Authorization", ticket.data.SessionTicket}},
                             &GAIDUserSegments::OnSegments, true));
}

void GAIDUserSegments::OnSegments(const std::string& body) {
  if (body.find(kCodeOk) == std::string::npos) return;
  ServerResponseData response = ReadSegments(body);
  Log("Recieved segments: " + std::to_string(response.data.Segments.size()));
  _dataCurrent = std::move(response.data.Segments);
  // Set for an empty list too: it says the service has answered, not that the player has segments.
  IsDataSet_ = true;
  GeneratePlacement();
}

void GAIDUserSegments::GeneratePlacement() {
  std::string placement;
  // Segments "A" and "B" give "A|B"; no segments give an empty text, which is still handed on.
  for (std::size_t i = 0; i < _dataCurrent.size(); ++i) {
    if (i > 0) placement += "|";
    placement += _dataCurrent[i].Name;
  }
  Log("Generated segents: " + placement);
  if (adsHooks.AddPlacementCustom) adsHooks.AddPlacementCustom(placement, PLACEMENT_IDENTIFIER);
  if (isShowBannerAfterGetting) StartCoroutine(ShowBannerWhenAdsReady());
}

// An unset IsInitialized hook counts as not ready, so this keeps waiting, one check a frame, until
// the ads layer fills it in and it returns true.
engine::Routine GAIDUserSegments::ShowBannerWhenAdsReady() {
  while (!(adsHooks.IsInitialized && adsHooks.IsInitialized())) co_await engine::NextFrame{};
  if (adsHooks.ShowBannerForced) adsHooks.ShowBannerForced();
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::GAIDUserSegments, "GAIDUserSegments")
