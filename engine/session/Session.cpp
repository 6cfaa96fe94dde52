/*
 * Records what a run takes in from outside as JSON lines, or feeds a replay from such lines and
 * notes where the run departs from them. Both modes share one State behind a mutex, since worker
 * threads reach it as well as the main thread. Recording, an event becomes a line with its frame
 * number and goes to the SessionWriter, after any pending clock steps. Replaying, the lines are
 * sorted by type into queues which the run uses up; a mismatch is noted as a divergence and the
 * run goes on. record() or replay() installs the input observer and web bridge, and stop() removes
 * them.
 */
#include "engine/session/Session.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "engine/input/InputQueue.h"
#include "engine/net/NetworkGate.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr InputEvent::Type kInputTypes[] = {InputEvent::Type::PointerDown, InputEvent::Type::PointerUp,
                                            InputEvent::Type::PointerMove, InputEvent::Type::KeyDown,
                                            InputEvent::Type::KeyUp};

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

// Bounds of a recorded input event read back.
constexpr double kMaxCoordinate = 1e6;
constexpr long long kMaxPointer = 1 << 20;
constexpr long long kMaxKey = 1 << 16;

// Clock steps in one "steps" line: a second's worth, at the window's pace or idle, so that a crash
// loses at most the last second of steps.
constexpr std::size_t kStepsPerLine = 60;
// At 16,667 microseconds a frame the 60th step brings the sum to 1,000,020 and both limits are met
// together; at idle steps of 250,000 the fourth one fills the line.
constexpr long long kStepsLineMicros = 1'000'000;
// A step beyond this (about 115 days) is no frame's.
constexpr long long kMaxStep = 10'000'000'000'000LL;

// The frame the main thread runs (or last ran) and its clock time, for worker threads: a window
// run's worker events are recorded against them.
std::atomic<long long> frameNow{0};
std::atomic<double> clockNow{0};
// Registered during static initialisation; the comma expression gives the bool its value.
// stepFrame() runs the Input phase just after beginFrame(), so workers read the running frame's
// time and number.
const bool frameClockKept = (World::addModulePhase(FramePhase::Input,
                                                   [](World& world) {
                                                     clockNow = world.clock().now();
                                                     frameNow = world.time().frameCount;
                                                   }),
                             true);

long long currentFrame() {
  const auto* world = World::currentOrNull();
  return world ? world->time().frameCount : 0;
}

// A list of name and value pairs, not an object, so that repeated names and their order survive.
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

// An unknown name counts as a connection error, so a damaged line cannot pass for a success.
WebRequestStatus statusFrom(const nlohmann::json& name) {
  for (const auto status :
       {WebRequestStatus::Success, WebRequestStatus::ConnectionError, WebRequestStatus::ProtocolError})
    if (name == ToString(status)) return status;
  return WebRequestStatus::ConnectionError;
}

// The mutex guards every field, and the methods below expect the caller to hold it. The four
// queues are filled by replay() and used up as the run asks; recording leaves them alone.
struct State {
  std::mutex mutex;
  Session::Mode mode = Session::Mode::Off;
  std::optional<SessionWriter> writer;
  std::deque<nlohmann::json> net, inputs, worker, window;
  std::vector<std::string> divergences;
  // Recording: steps not yet written, from frame `stepsFrom`. Replaying: every recorded step,
  // frame 1 first, and how many the run took.
  std::vector<long long> steps;
  long long stepsFrom = 1;
  long long stepsMicros = 0;  // recording: the sum of `steps`
  std::size_t stepsTaken = 0;

  // Past 100 entries more are dropped, so a run that has lost its place does not grow the list
  // without end.
  void diverged(std::string what) {
    if (divergences.size() < 100) divergences.push_back(std::move(what));
  }
  // Without a writer, as in a replay, the steps stay where they are, since recordedStep() reads
  // them. After a line of 60 steps from frame 1, stepsFrom becomes 61.
  void writeSteps() {
    if (steps.empty() || !writer) return;
    writer->write({{"t", "steps"}, {"f", stepsFrom}, {"d", steps}});
    stepsFrom += static_cast<long long>(steps.size());
    steps.clear();
    stepsMicros = 0;
  }
  // The steps up to this line's frame go first, so that the file holds every frame it names.
  void write(nlohmann::json line) {
    writeSteps();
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
    // The first answer to the same request: a window run's answers come in the order the
    // network gave them, not always the order they were asked for.
    const auto match = std::find_if(s.net.begin(), s.net.end(), [&](const nlohmann::json& line) {
      // Asked for A then B where the file holds B then A, the first request takes the second line
      // and leaves B at the front for the next.
      return TextOf(line, "m") + " " + TextOf(line, "u") == asked;
    });
    if (match == s.net.end()) {
      const std::string recorded = TextOf(s.net.front(), "m") + " " + TextOf(s.net.front(), "u");
      // The front answer is given up for the unmatched request, so one changed address costs one
      // recorded answer and the replay does not keep naming the same line.
      s.net.pop_front();
      s.diverged("frame " + std::to_string(currentFrame()) + ": " + asked + ", where the session has " + recorded);
      return std::nullopt;
    }
    const auto line = std::move(*match);
    s.net.erase(match);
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

// WebRequests is given a pointer to one of these, so they live as long as the program rather than
// the session.
WebBridge recordingBridge(false);
WebBridge replayBridge(true);

std::optional<InputEvent> inputFrom(const nlohmann::json& line) {
  const auto kind = TextOf(line, "k");
  for (const auto type : kInputTypes)
    if (kind == inputKind(type)) {
      InputEvent event;
      event.type = type;
      // Read from a file: kept to values a window gives, so nothing out of range is converted (one
      // the window would not give is then a divergence).
      const auto coordinate = [&](const char* key) {
        return static_cast<float>(std::clamp(NumberOf(line, key), -kMaxCoordinate, kMaxCoordinate));
      };
      event.position = {coordinate("x"), coordinate("y")};
      event.pointerId = static_cast<int>(std::clamp(IntegerOf(line, "p"), 0LL, kMaxPointer));
      const long long key = IntegerOf(line, "key");
      // A key out of range becomes None, not the nearest bound, which would be a different key:
      // 70000 turns into None, not 65536.
      event.key = key >= 0 && key <= kMaxKey ? static_cast<KeyCode>(key) : KeyCode::None;
      return event;
    }
  return std::nullopt;
}

// Recording and checking both use this form, so a field added here is compared in replays too, and
// files recorded without it then diverge.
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
  // The frame is compared on its own and the line loses its two bookkeeping fields, so that what
  // is left has the shape inputJson() gives. ReadSession() has taken the checksum out already. The
  // event is used up even when it differs, so one wrong input counts once.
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
  // Only after the state is set: an event observed from here on finds the mode and the writer in
  // place.
  InputQueue::setObserver(&observeInput);
  WebRequests::setSession(&recordingBridge);
}

// Sorts the lines into queues in file order and starts the counts afresh; other types, the session
// line among them, are skipped.
void Session::replay(const std::vector<nlohmann::json>& lines) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.mode = Mode::Replay;
    s.net.clear();
    s.inputs.clear();
    s.worker.clear();
    s.window.clear();
    s.steps.clear();
    s.stepsTaken = 0;
    s.divergences.clear();
    bool stepsOk = true;
    for (const auto& line : lines) {
      const auto type = TextOf(line, "t");
      if (type == "net") s.net.push_back(line);
      if (type == "input") s.inputs.push_back(line);
      if (type == "sdk") s.worker.push_back(line);
      if (type == "win") s.window.push_back(line);
      if (type != "steps" || !stepsOk) continue;
      // Steps run on from frame 1 without a gap; the replay's frames end where they stop.
      const auto d = line.find("d");
      // With 60 steps held, the next line must begin at frame 61. After a failure the later step
      // lines are ignored, while the other types are still taken.
      stepsOk =
          IntegerOf(line, "f", -1) == static_cast<long long>(s.steps.size()) + 1 && d != line.end() && d->is_array();
      for (std::size_t i = 0; stepsOk && i < d->size(); ++i) {
        const auto& step = (*d)[i];
        // Good steps ahead of a bad one are kept: a line of 10 whose 4th is negative leaves 3, and
        // the replay's frames end there.
        stepsOk = step.is_number_integer() && step.get<long long>() >= 0 && step.get<long long>() <= kMaxStep;
        if (stepsOk) s.steps.push_back(step.get<long long>());
      }
      if (!stepsOk)
        s.diverged("the clock steps break off after frame " + std::to_string(s.steps.size()) +
                   " (a step out of order or not a whole number of microseconds)");
    }
  }
  InputQueue::setObserver(&observeInput);
  WebRequests::setSession(&replayBridge);
}

void Session::stop(long long frames) {
  auto& s = state();
  // Unhook first, so that no new event is handed to a writer about to be finished.
  InputQueue::setObserver(nullptr);
  WebRequests::setSession(nullptr);
  std::lock_guard lock(s.mutex);
  s.writeSteps();
  if (s.writer) s.writer->finish(frames);
  s.writer.reset();
  // From here on unplayed() no longer counts leftover steps; the queues and divergences stay
  // readable.
  s.steps.clear();
  s.stepsFrom = 1;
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
    // A mismatch leaves the front line in place, unlike a web answer, so the kind it names can
    // still be asked for later.
    if (s.worker.empty() || TextOf(s.worker.front(), "what") != what) {
      s.diverged("frame " + std::to_string(currentFrame()) + ": worker event " + std::string(what) +
                 (s.worker.empty() ? ", and the session has no more"
                                   : ", where the session has " + TextOf(s.worker.front(), "what")));
      return {{"ok", false}, {"err", "Not in the recorded session"}};
    }
    auto line = std::move(s.worker.front());
    s.worker.pop_front();
    // Sleep without the lock: the frames that bring the clock to this time need it for their own
    // inputs.
    lock.unlock();
    // A recorded timeout landed later than its turn: so does its replay.
    NetworkGate::sleepUntil(NumberOf(line, "at"));
    auto result = (line.contains("r") && line["r"].is_object() ? line["r"] : nlohmann::json::object());
    if (auto body = GetBody(line)) result["b"] = *body;
    return result;
  }
  const bool recording = s.mode == Mode::Record;
  // The mode is settled here and `produce` runs unlocked, since it may take long and other threads
  // record meanwhile.
  lock.unlock();
  auto result = produce();
  if (!recording) return result;
  nlohmann::json line = {{"t", "sdk"}, {"what", what}};
  if (NetworkGate::lockstep()) {
    line["f"] = currentFrame();
    line["at"] = NetworkGate::now();
  } else {
    // A window run's worker hands its result over while frames go on: it is seen from the frame
    // after the one running now, and its replay hands it over there.
    line["f"] = frameNow.load();
    // A microsecond past the running frame's time: at clock 2.0 the event is marked 2.000001, so a
    // replay reaches it after that frame.
    line["at"] = clockNow.load() + 1e-6;
  }
  // A body goes in the line's own body field, which holds any bytes.
  if (const auto body = result.find("b"); body != result.end() && body->is_string()) {
    PutBody(line, body->get<std::string>());
    result.erase("b");
    line["r"] = result;
    // The caller gets the body as read back from the line, the same one a replay will return.
    // PutBody() has just written it, so there is a value.
    result["b"] = *GetBody(line);
  } else {
    line["r"] = result;
  }
  lock.lock();
  // If stop() came while `produce` ran, the writer is gone and the line is dropped.
  s.write(std::move(line));
  return result;
}

void Session::windowStep(long long micros) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.mode != Mode::Record) return;
  s.steps.push_back(micros);
  s.stepsMicros += micros;
  if (s.steps.size() >= kStepsPerLine || s.stepsMicros >= kStepsLineMicros) s.writeSteps();
}

void Session::windowEvent(std::string_view kind, bool inFrame, nlohmann::json detail) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.mode != Mode::Record) return;
  // Between frames, the frame before the next counts; in a frame, the frame.
  detail["t"] = "win";
  detail["f"] = currentFrame();
  detail["k"] = kind;
  detail["in"] = inFrame;
  s.write(std::move(detail));
}

std::optional<long long> Session::recordedStep(long long frame) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (frame < 1 || frame > static_cast<long long>(s.steps.size())) return std::nullopt;
  // A high-water mark: asking twice for a frame counts once, and asking for frame 5 counts 1 to 4
  // as taken too.
  s.stepsTaken = std::max(s.stepsTaken, static_cast<std::size_t>(frame));
  return s.steps[static_cast<std::size_t>(frame - 1)];
}

std::vector<nlohmann::json> Session::recordedWindowEvents(long long frame, bool inFrame) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<nlohmann::json> due;
  while (!s.window.empty()) {
    const auto& line = s.window.front();
    const long long at = IntegerOf(line, "f", -1);
    const auto in = line.find("in");
    const bool lineInFrame = in != line.end() && in->is_boolean() && in->get<bool>();
    // Earlier frames' events are due whatever their side. At frame 7 with `inFrame` true, lines
    // for 6 and for 7 in the frame are taken, and one for 7 outside it ends the loop.
    if (at > frame || (at == frame && lineInFrame != inFrame)) break;
    due.push_back(std::move(s.window.front()));
    s.window.pop_front();
  }
  return due;
}

// Copies and leaves the lines queued, since observeInput() removes each as it comes in. Only the
// front stretch is looked at: an event left over from an earlier frame gives an empty list.
std::vector<InputEvent> Session::recordedInputs(long long frame) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<InputEvent> events;
  for (const auto& line : s.inputs) {
    if (IntegerOf(line, "f", -1) != frame) break;
    if (auto event = inputFrom(line)) events.push_back(*event);
  }
  return events;
}

std::vector<std::string> Session::divergences() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.divergences;
}

std::size_t Session::unplayed() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // 100 recorded steps with 90 taken leave 10. The min keeps the unsigned difference from wrapping
  // once stop() has cleared the steps and stepsTaken still holds its count.
  const std::size_t stepsLeft = s.steps.size() - std::min(s.steps.size(), s.stepsTaken);
  return s.net.size() + s.inputs.size() + s.worker.size() + s.window.size() + stepsLeft;
}

}  // namespace engine
