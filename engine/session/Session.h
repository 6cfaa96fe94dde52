#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/session/SessionFile.h"

namespace engine {

struct InputEvent;

// The run's inputs from outside, recorded to a session file or replayed from one: every input
// event a frame takes in, every web answer the game is handed, every event of a gated worker
// (the SDK thread's remote values). On the simulated clock network lockstep fixes the frame each
// of them lands in; a window run records the frame that took each, and its clock steps and window
// events besides (WindowSession.h). A replay needs lockstep. Replaying, nothing is sent: web
// answers and worker events come from the recording, and the inputs the run makes (the bot, a
// script, a window replay) are checked against it.
class Session {
 public:
  enum class Mode { Off, Record, Replay };

  // Records from now on; the header line is the caller's and must be written first.
  static void record(SessionWriter writer);
  // Replays the lines of a read session (the header is skipped).
  static void replay(const std::vector<nlohmann::json>& lines);
  // Ends either: a recording gets its end line (`frames` run in all).
  static void stop(long long frames);
  static Mode mode();
  // The file being recorded, if any.
  static std::optional<std::filesystem::path> recordingPath();

  // A gated worker's event, in its turn. Recording: `produce` runs and its result (a JSON object)
  // is recorded. Replaying: the recorded result of the next worker event, once the frame clock is
  // at its time; `what` names the kind, which must match.
  static nlohmann::json workerEvent(std::string_view what, const std::function<nlohmann::json()>& produce);

  // ---- a window run's own inputs, beside the input events (which the input observer sees)
  // Recording: the clock step (whole microseconds) of the frame about to run. Kept in lines of up
  // to 60 frames or a second, written before any other line.
  static void windowStep(long long micros);
  // Recording: a window event the game acts on (a `WindowEvent` name, "size" with `width` and
  // `height`, or "open" with the size and `dpi`), `inFrame` when the frame's pump took it.
  static void windowEvent(std::string_view kind, bool inFrame, nlohmann::json detail = nlohmann::json::object());
  // Replaying: the step of frame `frame` (1-based); nothing past the recorded steps.
  static std::optional<long long> recordedStep(long long frame);
  // Replaying: the window events recorded at `frame` on its side (taken in the frame, or
  // between it and the next), and any left from before, in order; each once.
  static std::vector<nlohmann::json> recordedWindowEvents(long long frame, bool inFrame);
  // Replaying: the input events recorded for frame `frame`, for the replay to hand the frame
  // (its input observer then checks them off).
  static std::vector<InputEvent> recordedInputs(long long frame);

  // Where a replay found the run asking for other inputs than the recording holds, in order.
  static std::vector<std::string> divergences();
  // Replaying: recorded events the run did not ask for.
  static std::size_t unplayed();
};

}  // namespace engine
