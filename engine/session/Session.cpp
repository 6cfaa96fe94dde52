#include "engine/session/Session.h"

#include <deque>
#include <mutex>

#include "engine/input/InputQueue.h"
#include "engine/net/NetworkGate.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

const char* inputKind(InputEvent::Type type) {
  switch (type) {
    case InputEvent::Type::PointerDown: return "PointerDown";
    case InputEvent::Type::PointerUp: return "PointerUp";
    case InputEvent::Type::PointerMove: return "PointerMove";
    case InputEvent::Type::KeyDown: return "KeyDown";
    case InputEvent::Type::KeyUp: return "KeyUp";
  }
  return "PointerMove";
}

long long currentFrame() {
  const auto* world = World::currentOrNull();
  return world ? world->time().frameCount : 0;
}

nlohmann::json headersJson(const WebHeaders& headers) {
  auto list = nlohmann::json::array();
  for (const auto& [name, value] : headers) list.push_back({name, value});
  return list;
}

WebHeaders headersFrom(const nlohmann::json& list) {
  WebHeaders headers;
  if (!list.is_array()) return headers;
  for (const auto& pair : list)
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
      headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  return headers;
}

WebRequestStatus statusFrom(const nlohmann::json& name) {
  for (const auto status :
       {WebRequestStatus::Success, WebRequestStatus::ConnectionError, WebRequestStatus::ProtocolError})
    if (name == ToString(status)) return status;
  return WebRequestStatus::ConnectionError;
}

struct State {
  std::mutex mutex;
  Session::Mode mode = Session::Mode::Off;
  std::optional<SessionWriter> writer;
  std::deque<nlohmann::json> net, inputs, worker;
  std::vector<std::string> divergences;

  void diverged(std::string what) {
    if (divergences.size() < 100) divergences.push_back(std::move(what));
  }
  void write(nlohmann::json line) {
    if (writer) writer->write(std::move(line));
  }
};

State& state() {
  static State instance;
  return instance;
}

// Recording, hands every answer to the file; replaying, answers every request from it.
class WebBridge final : public WebSession {
 public:
  explicit WebBridge(bool replay) : replay_(replay) {}

  void delivered(const WebRequest& request, const WebRequestResult& result, long long frame, double at) override {
    nlohmann::json line = {{"t", "net"},
                           {"f", frame},
                           {"at", at},
                           {"m", ToString(request.method)},
                           {"u", request.url},
                           {"s", ToString(result.status)},
                           {"code", result.responseCode},
                           {"h", headersJson(result.headers)},
                           {"err", result.error}};
    PutBody(line, result.text);
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.write(std::move(line));
  }

  bool replaying() const override { return replay_; }

  std::optional<ReplayedAnswer> answer(const WebRequest& request) override {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const std::string asked = std::string(ToString(request.method)) + " " + request.url;
    if (s.net.empty()) {
      s.diverged("frame " + std::to_string(currentFrame()) + ": " + asked + ", and the session has no more answers");
      return std::nullopt;
    }
    const auto line = std::move(s.net.front());
    s.net.pop_front();
    const std::string recorded = TextOf(line, "m") + " " + TextOf(line, "u");
    if (recorded != asked) {
      s.diverged("frame " + std::to_string(currentFrame()) + ": " + asked + ", where the session has " + recorded);
      return std::nullopt;
    }
    ReplayedAnswer replayed;
    replayed.result.status = statusFrom(TextOf(line, "s"));
    replayed.result.responseCode = IntegerOf(line, "code");
    replayed.result.text = GetBody(line).value_or("");
    replayed.result.headers = headersFrom(line.contains("h") ? line["h"] : nlohmann::json());
    replayed.result.error = TextOf(line, "err");
    replayed.at = NumberOf(line, "at");
    return replayed;
  }

 private:
  bool replay_;
};

WebBridge recordingBridge(false);
WebBridge replayBridge(true);

nlohmann::json inputJson(const InputEvent& event) {
  return {{"k", inputKind(event.type)},
          {"x", event.position.x},
          {"y", event.position.y},
          {"p", event.pointerId},
          {"key", static_cast<int>(event.key)}};
}

void observeInput(const InputEvent& event) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const long long frame = currentFrame();
  auto seen = inputJson(event);
  if (s.mode == Session::Mode::Record) {
    seen["t"] = "input";
    seen["f"] = frame;
    s.write(std::move(seen));
    return;
  }
  if (s.mode != Session::Mode::Replay) return;
  if (s.inputs.empty()) {
    s.diverged("frame " + std::to_string(frame) + ": input " + seen.dump() + " beyond the recorded ones");
    return;
  }
  auto recorded = std::move(s.inputs.front());
  s.inputs.pop_front();
  const long long recordedFrame = IntegerOf(recorded, "f", -1);
  recorded.erase("t");
  recorded.erase("f");
  if (recordedFrame != frame || recorded != seen)
    s.diverged("frame " + std::to_string(frame) + ": input " + seen.dump() + ", where the session has " +
               recorded.dump() + " in frame " + std::to_string(recordedFrame));
}

}  // namespace

void Session::record(SessionWriter writer) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Record;
    s.writer.emplace(std::move(writer));
  }
  InputQueue::setObserver(&observeInput);
  WebRequests::setSession(&recordingBridge);
}

void Session::replay(const std::vector<nlohmann::json>& lines) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Replay;
    s.net.clear();
    s.inputs.clear();
    s.worker.clear();
    s.divergences.clear();
    for (const auto& line : lines) {
      const auto type = TextOf(line, "t");
      if (type == "net") s.net.push_back(line);
      if (type == "input") s.inputs.push_back(line);
      if (type == "sdk") s.worker.push_back(line);
    }
  }
  InputQueue::setObserver(&observeInput);
  WebRequests::setSession(&replayBridge);
}

void Session::stop(long long frames) {
  auto& s = state();
  InputQueue::setObserver(nullptr);
  WebRequests::setSession(nullptr);
  std::lock_guard lock(s.mutex);
  if (s.writer) s.writer->finish(frames);
  s.writer.reset();
  s.mode = Mode::Off;
}

Session::Mode Session::mode() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.mode;
}

std::optional<std::filesystem::path> Session::recordingPath() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.writer) return std::nullopt;
  return s.writer->path();
}

nlohmann::json Session::workerEvent(std::string_view what, const std::function<nlohmann::json()>& produce) {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  if (s.mode == Mode::Replay) {
    if (s.worker.empty() || TextOf(s.worker.front(), "what") != what) {
      s.diverged("frame " + std::to_string(currentFrame()) + ": worker event " + std::string(what) +
                 (s.worker.empty() ? ", and the session has no more"
                                   : ", where the session has " + TextOf(s.worker.front(), "what")));
      return {{"ok", false}, {"err", "Not in the recorded session"}};
    }
    auto line = std::move(s.worker.front());
    s.worker.pop_front();
    lock.unlock();
    // A recorded timeout landed later than its turn: so does its replay.
    NetworkGate::sleepUntil(NumberOf(line, "at"));
    auto result = (line.contains("r") && line["r"].is_object() ? line["r"] : nlohmann::json::object());
    if (auto body = GetBody(line)) result["b"] = *body;
    return result;
  }
  const bool recording = s.mode == Mode::Record;
  lock.unlock();
  auto result = produce();
  if (!recording) return result;
  nlohmann::json line = {{"t", "sdk"}, {"what", what}, {"f", currentFrame()}, {"at", NetworkGate::now()}};
  // A body goes in the line's own body field, which holds any bytes.
  if (const auto body = result.find("b"); body != result.end() && body->is_string()) {
    PutBody(line, body->get<std::string>());
    result.erase("b");
    line["r"] = result;
    result["b"] = *GetBody(line);
  } else {
    line["r"] = result;
  }
  lock.lock();
  s.write(std::move(line));
  return result;
}

std::vector<std::string> Session::divergences() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.divergences;
}

std::size_t Session::unplayed() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.net.size() + s.inputs.size() + s.worker.size();
}

}  // namespace engine
