#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class UiRuntime;

// A step of a UI script, one per line:
//   wait SECONDS            advance the game by this much time (whole fixed frames)
//   frames N                advance N frames
//   click OBJECT/PATH       tap the middle of the object; fails when something else is on top
//   tap X Y                 tap a screen point in pixels (y down)
//   key NAME                press and release a key (Escape, Return, A, ...)
//   keys NAME NAME...       press and release these keys in order, all in one frame (as keys
//                           typed while the game stalled arrive together)
//   screenshot FILE         write the current frame as PNG
//   focus off | focus on    the app loses or regains focus (sent at once)
//   pause on | pause off    the app is paused (sent to the background) or resumed (at once)
//   expect-active PATH      fails unless the object exists and is active in the hierarchy
//   expect-inactive PATH    fails when the object exists and is active
//   expect-visible PATH     fails unless the object is active and not faded out (alpha 0)
//   expect-text PATH TEXT   fails unless the object's text (or its first text child's) is TEXT
//                           and it is shown (a hidden object fails, naming its text)
// Blank lines and lines starting with '#' are skipped. Single-argument steps take the rest of
// the line, spaces included; in expect-text a PATH with spaces is written in double quotes,
// and TEXT is the rest of the line (in double quotes for leading or trailing spaces; \" \\ \n
// escapes inside quotes). A tap or key is delivered in the next frame, which the step runs.
// Numbers are checked when parsed: wait 0 to 86400 seconds, frames 0 to 5184000, tap points
// within a million pixels. The scene's first frame runs before the first step.
struct ScriptStep {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

struct ScriptFailure {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::optional<ScriptFailure> error;
};

ParsedScript ParseUiScript(std::string_view text);

// Runs scripts against a running world through its UI runtime.
class UiScriptRunner {
 public:
  explicit UiScriptRunner(UiRuntime& ui) : ui_(ui) {}

  // Runs steps in order and stops at the first failure, which it returns.
  std::optional<ScriptFailure> run(const std::vector<ScriptStep>& steps);
  std::optional<ScriptFailure> runStep(const ScriptStep& step);
  // Reads, parses and runs a file; a file that cannot be read fails at line 0.
  std::optional<ScriptFailure> runFile(const std::filesystem::path& path);

 private:
  std::optional<ScriptFailure> click(const ScriptStep& step);
  std::optional<ScriptFailure> expectText(const ScriptStep& step);
  GameObject* find(const std::string& path) const;

  UiRuntime& ui_;
};

}  // namespace engine
