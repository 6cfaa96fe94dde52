/*
 * Parses a line-based script into steps and plays them against a running UI, stopping at the first
 * failure. The parser checks each argument's form and range up front, so a bad line in a script
 * file is reported before any step has run, and the runner converts the same strings again without
 * checking. Taps and keys are queued and then one frame is advanced, because queued input is
 * delivered in a frame's input step. Expectations read the world as the earlier steps left it. A
 * failure carries its script line, or 0 when the file as a whole is at fault.
 */
#include "engine/ui/UiScript.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/input/KeyCode.h"
#include "engine/json/NumberText.h"
#include "engine/scene/World.h"
#include "engine/text/Trim.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiRuntime.h"

namespace engine {
namespace {

// Reads a double-quoted string at the start of `s` (past the opening quote on success).
std::optional<std::string> readQuoted(std::string_view& s) {
  // The view moves past the closing quote only on success; on failure it is left as it was.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch == '\\' && i + 1 < s.size()) {
      const char next = s[++i];
      // A backslash followed by n gives a line break; before another character it gives that
      // character, which is how a quote or a backslash is written inside quotes.
      out += next == 'n' ? '\n' : next;
    } else if (ch == '"') {
      s.remove_prefix(i + 1);
      return out;
    } else {
      out += ch;
    }
  }
  return std::nullopt;
}

// The whole rest of a line as one argument (quotes optional).
std::optional<std::string> restArgument(std::string_view rest) {
  rest = trim(rest);
  if (rest.empty()) return std::nullopt;
  if (rest.front() == '"') {
    auto quoted = readQuoted(rest);
    // Nothing may follow the closing quote: "a" b is refused, while a b without quotes is one
    // argument with its space kept.
    if (!quoted || !trim(rest).empty()) return std::nullopt;
    return quoted;
  }
  return std::string(rest);
}

// Bounds of what a step may ask for: a day of game time, and taps within a million pixels of
// the screen. Beyond them a number is a mistake, and converting it would be undefined.
constexpr double kMaxWaitSeconds = 86400.0;
// A day at 60 frames a second, 5184000, which fits an int, so runStep can narrow a checked count.
constexpr std::int64_t kMaxFrames = 86400 * 60;
constexpr double kMaxTapPixels = 1e6;

// Also false for a missing value, so callers can pass a parse result straight in. Both bounds are
// included.
bool inRange(std::optional<double> value, double low, double high) {
  return value && std::isfinite(*value) && *value >= low && *value <= high;
}

// Shown: active in the hierarchy and not faded out whole by a canvas group on the way up.
bool isShown(const GameObject& object) {
  // Parents' groups count too, each tested alone: alphas of 0.1 and 0.1 still count as shown, a
  // single 0 does not. A group's own alpha is tested before its ignoreParentGroups, so a faded
  // group hides the object even when it cuts off the groups above it.
  if (!object.activeInHierarchy()) return false;
  for (const GameObject* go = &object; go; go = go->parent()) {
    const auto group = go->GetComponent<CanvasGroup>();
    if (group && group->enabled() && group->alpha() <= 0.0f) return false;
    if (group && group->enabled() && group->ignoreParentGroups()) break;
  }
  return true;
}

// An object counts as its own ancestor, which lets click accept a hit on the object itself.
bool isAncestor(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* go = object; go; go = go->parent())
    if (go == ancestor) return true;
  return false;
}

}  // namespace

// Stops at the first bad line. The steps read before it stay in the result beside the error, so a
// caller must look at the error before using them.
ParsedScript ParseUiScript(std::string_view text) {
  ParsedScript out;
  int lineNumber = 0;
  std::size_t pos = 0;
  // The last line needs no line break: without one, pos becomes size + 1 and the loop ends. A text
  // ending in a break gives one more, empty line at pos == size, which is skipped.
  while (pos <= text.size()) {
    const auto end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;

    const auto space = line.find_first_of(" \t");
    ScriptStep step;
    step.line = lineNumber;
    step.verb = std::string(line.substr(0, space));
    std::string_view rest = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    auto fail = [&](const std::string& message) {
      out.error = ScriptFailure{lineNumber, message};
      return out;
    };

    if (step.verb == "click" || step.verb == "key" || step.verb == "screenshot" || step.verb == "expect-active" ||
        step.verb == "expect-inactive" || step.verb == "expect-visible" || step.verb == "wait" ||
        step.verb == "frames") {
      auto arg = restArgument(rest);
      if (!arg) return fail(step.verb + " needs one argument");
      if (step.verb == "wait") {
        // Checked here because runStep dereferences the parsed number without a test; the same
        // holds for frames, key, keys and tap.
        auto seconds = parseDouble(*arg);
        if (!inRange(seconds, 0.0, kMaxWaitSeconds)) return fail("wait needs a number of seconds, not '" + *arg + "'");
      }
      if (step.verb == "frames") {
        auto count = parseInt64(*arg);
        if (!count || *count < 0 || *count > kMaxFrames) return fail("frames needs a whole number, not '" + *arg + "'");
      }
      if (step.verb == "key" && !ParseKeyCode(*arg)) return fail("unknown key '" + *arg + "'");
      step.args.push_back(std::move(*arg));
    } else if (step.verb == "focus" || step.verb == "pause") {
      auto arg = restArgument(rest);
      if (!arg || (*arg != "off" && *arg != "on")) return fail(step.verb + " needs off or on");
      step.args.push_back(std::move(*arg));
    } else if (step.verb == "keys") {
      std::istringstream in{std::string(rest)};
      for (std::string name; in >> name;) {
        if (!ParseKeyCode(name)) return fail("unknown key '" + name + "'");
        step.args.push_back(std::move(name));
      }
      if (step.args.empty()) return fail("keys needs one or more key names");
    } else if (step.verb == "tap") {
      std::istringstream in{std::string(rest)};
      std::string x, y, extra;
      in >> x >> y >> extra;
      // A third word lands in extra and is refused rather than ignored.
      if (!parseDouble(x) || !parseDouble(y) || !extra.empty()) return fail("tap needs two numbers: X Y");
      if (!inRange(parseDouble(x), -kMaxTapPixels, kMaxTapPixels) ||
          !inRange(parseDouble(y), -kMaxTapPixels, kMaxTapPixels))
        return fail("tap needs a point within a million pixels of the screen, not " + x + " " + y);
      // Kept as text, since a step's arguments are strings; runStep parses them again.
      step.args = {x, y};
    } else if (step.verb == "expect-text") {
      rest = trim(rest);
      std::string path;
      if (!rest.empty() && rest.front() == '"') {
        auto quoted = readQuoted(rest);
        if (!quoted) return fail("unterminated quote");
        path = std::move(*quoted);
      } else {
        // An unquoted path ends at the first space or tab, so a path with spaces must be quoted.
        const auto gap = rest.find_first_of(" \t");
        path = std::string(rest.substr(0, gap));
        rest = gap == std::string_view::npos ? std::string_view{} : rest.substr(gap + 1);
      }
      if (path.empty()) return fail("expect-text needs an object path and a text");
      rest = trim(rest);
      // Unquoted text runs to the end of the line with its inner spaces. Quotes are needed for
      // outer spaces, which trimming would remove, or for a line break.
      std::string expected(rest);
      if (!rest.empty() && rest.front() == '"') {
        auto quoted = readQuoted(rest);
        if (!quoted || !trim(rest).empty()) return fail("badly quoted text");
        expected = std::move(*quoted);
      }
      step.args = {std::move(path), std::move(expected)};
    } else {
      return fail("unknown step '" + step.verb + "'");
    }
    out.steps.push_back(std::move(step));
  }
  return out;
}

GameObject* UiScriptRunner::find(const std::string& path) const { return ui_.world().findByPath(path); }

std::optional<ScriptFailure> UiScriptRunner::run(const std::vector<ScriptStep>& steps) {
  // The scene's first frame (its start step) runs before the first step, so that a tap or a
  // key is not undone by the state the start step sets up.
  if (ui_.world().time().frameCount == 0 && !ui_.world().quitRequested()) ui_.world().advanceFrames(1);
  for (const auto& step : steps) {
    // Tested before each step, so a quit caused by the last step is not a failure.
    if (ui_.world().quitRequested()) return ScriptFailure{step.line, "the game quit before this step"};
    if (auto failure = runStep(step)) return failure;
  }
  return std::nullopt;
}

std::optional<ScriptFailure> UiScriptRunner::runFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return ScriptFailure{0, "cannot read script " + path.string()};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // Inserting an empty buffer sets the fail bit of the output stream, not of the file stream, so
  // an empty file passes this test and is reported below as having no steps.
  if (!in || in.bad()) return ScriptFailure{0, "cannot read script " + path.string()};
  const ParsedScript parsed = ParseUiScript(text.str());
  if (parsed.error) return parsed.error;
  // A script that asks for nothing is a mistake (a wrong file, an emptied one), not a pass.
  if (parsed.steps.empty()) return ScriptFailure{0, "script " + path.string() + " has no steps"};
  return run(parsed.steps);
}

// Relies on the checks in ParseUiScript: steps built by other means must hold arguments of the
// same form, or the dereferences here are undefined.
std::optional<ScriptFailure> UiScriptRunner::runStep(const ScriptStep& step) {
  World& world = ui_.world();
  const auto failure = [&](std::string message) { return ScriptFailure{step.line, std::move(message)}; };
  if (step.verb == "wait") {
    world.advance(*parseDouble(step.args[0]));
  } else if (step.verb == "frames") {
    world.advanceFrames(static_cast<int>(*parseInt64(step.args[0])));  // bounded when parsed
  } else if (step.verb == "click") {
    return click(step);
  } else if (step.verb == "tap") {
    // Only queues the tap; the frame advanced next delivers it, so the following step already sees
    // its effect.
    ui_.input().tap({static_cast<float>(*parseDouble(step.args[0])), static_cast<float>(*parseDouble(step.args[1]))});
    world.advanceFrames(1);
  } else if (step.verb == "key" || step.verb == "keys") {
    // All the names of a keys step are queued before a single frame is advanced. Separate key
    // steps take a frame each.
    for (const auto& name : step.args) ui_.input().key(*ParseKeyCode(name));
    world.advanceFrames(1);
  } else if (step.verb == "focus") {
    // Sent directly to the world, not through the input queue, so no frame is advanced here.
    world.sendApplicationFocus(step.args[0] == "on");
  } else if (step.verb == "pause") {
    world.sendApplicationPause(step.args[0] == "on");
  } else if (step.verb == "screenshot") {
    if (!ui_.saveScreenshot(step.args[0])) return failure("screenshot " + step.args[0] + " could not be written");
  } else if (step.verb == "expect-active") {
    GameObject* go = find(step.args[0]);
    if (!go) return failure("expect-active " + step.args[0] + ": no such object");
    if (!go->activeInHierarchy()) return failure("expect-active " + step.args[0] + ": the object is inactive");
  } else if (step.verb == "expect-inactive") {
    GameObject* go = find(step.args[0]);
    // An object that does not exist passes as inactive, whereas expect-active fails for it.
    if (go && go->activeInHierarchy()) return failure("expect-inactive " + step.args[0] + ": the object is active");
  } else if (step.verb == "expect-visible") {
    GameObject* go = find(step.args[0]);
    if (!go) return failure("expect-visible " + step.args[0] + ": no such object");
    if (!go->activeInHierarchy()) return failure("expect-visible " + step.args[0] + ": the object is inactive");
    if (!isShown(*go)) return failure("expect-visible " + step.args[0] + ": the object is faded out (alpha 0)");
  } else if (step.verb == "expect-text") {
    return expectText(step);
  } else {
    return failure("unknown step '" + step.verb + "'");
  }
  return std::nullopt;
}

// Taps the screen point at the object's centre instead of calling its handler, so the click takes
// the same way as a pointer. The raycast beforehand turns a tap that would land elsewhere into a
// failure with a reason.
std::optional<ScriptFailure> UiScriptRunner::click(const ScriptStep& step) {
  const std::string& path = step.args[0];
  GameObject* go = find(path);
  if (!go) return ScriptFailure{step.line, "click " + path + ": no such object"};
  if (!go->activeInHierarchy()) return ScriptFailure{step.line, "click " + path + ": the object is inactive"};
  const auto point = ui_.screenPointOf(*go);
  if (!point) return ScriptFailure{step.line, "click " + path + ": the object is not on a canvas"};
  GameObject* hit = ui_.raycast(*point);
  if (!hit) return ScriptFailure{step.line, "click " + path + ": nothing takes touches there"};
  // The hit may lie on either side in the hierarchy: clicking a button may hit its label, and
  // clicking the label may hit the button. A hit on a sibling or an unrelated object means that
  // something covers the target.
  if (!isAncestor(go, hit) && !isAncestor(hit, go))
    return ScriptFailure{step.line, "click " + path + ": covered by " + hit->path()};
  ui_.input().tap(*point);
  ui_.world().advanceFrames(1);
  return std::nullopt;
}

std::optional<ScriptFailure> UiScriptRunner::expectText(const ScriptStep& step) {
  const std::string& path = step.args[0];
  const std::string& expected = step.args[1];
  GameObject* go = find(path);
  if (!go) return ScriptFailure{step.line, "expect-text " + path + ": no such object"};
  // The text may sit on a descendant, so a step can name a button and check its label.
  const TextGraphic* text = FindText(*go);
  if (!text) return ScriptFailure{step.line, "expect-text " + path + ": the object shows no text"};
  // Both are tested because the text can be hidden by itself below a shown object, and because a
  // group that ignores its parents ends the walk up from the text before it reaches the named
  // object.
  if (!isShown(*go) || !isShown(text->gameObject()))
    return ScriptFailure{step.line,
                         "expect-text " + path + ": the object is hidden (its text is \"" + text->text() + "\")"};
  // The comparison is exact, including case, spaces and markup tags.
  if (text->text() != expected)
    return ScriptFailure{
        step.line, "expect-text " + path + ": expected \"" + expected + "\" but it shows \"" + text->text() + "\""};
  return std::nullopt;
}

}  // namespace engine
