/*
 * Tests UI scripts at three levels: parsing text into steps, running the steps against a scene in
 * the test process, and running the built velquiz program through a shell. The in-process fixture
 * loads the showcase scene, and its helper passes text through the parser and then the runner, so
 * a parse error and a failed step come back in the same form, a line and a message. The world,
 * scene and runner last for one test, so several scripts run in one test act on the same scene.
 * The program tests see only the exit code, the printed text and the files left in the data
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/SoftwareRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "support/HeadlessWorld.h"
#include "support/VelquizProgram.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "app" / "data";

// The line counts from 1 and the message is compared whole, so a change of wording in the parser
// has to be made here too.
struct BadLine {
  const char* script;
  int line;
  const char* message;
};

TEST(ScriptParseTest, MistakesAreReportedWithTheirLineNumber) {
  for (const BadLine& bad :
       {BadLine{"# a comment\n\nwait abc\n", 3, "wait needs a number of seconds, not 'abc'"},
        BadLine{"click\n", 1, "click needs one argument"}, BadLine{"wait 1\njump Canvas\n", 2, "unknown step 'jump'"},
        BadLine{"key Hyper\n", 1, "unknown key 'Hyper'"}, BadLine{"tap 10\n", 1, "tap needs two numbers: X Y"},
        BadLine{"keys T Hyper\n", 1, "unknown key 'Hyper'"}, BadLine{"keys\n", 1, "keys needs one or more key names"},
        BadLine{"frames 1\r\nexpect-text \"Canvas/Label Hello\n", 2, "unterminated quote"},
        BadLine{"wait -1", 1, "wait needs a number of seconds, not '-1'"},
        BadLine{"wait nan", 1, "wait needs a number of seconds, not 'nan'"},
        BadLine{"wait inf", 1, "wait needs a number of seconds, not 'inf'"},
        BadLine{"wait 1e300", 1, "wait needs a number of seconds, not '1e300'"},
        BadLine{"frames 4294967296", 1, "frames needs a whole number, not '4294967296'"},
        BadLine{"tap 1e39 1e39", 1, "tap needs a point within a million pixels of the screen, not 1e39 1e39"},
        BadLine{"tap 10 nan", 1, "tap needs a point within a million pixels of the screen, not 10 nan"}}) {
    const auto parsed = engine::ParseUiScript(bad.script);
    // This must be fatal, because the next lines dereference the error. The script text is
    // streamed to tell which row failed.
    ASSERT_TRUE(parsed.error) << bad.script;
    EXPECT_EQ(parsed.error->line, bad.line) << bad.script;
    EXPECT_EQ(parsed.error->message, bad.message) << bad.script;
  }
}

TEST(ScriptParseTest, PathsAndTextsKeepTheirSpaces) {
  // The last argument runs to the end of its line without quotes, so a click path or an expected
  // text may hold spaces. The path of expect-text comes first and needs quotes once it has a
  // space. Quotes also keep leading spaces and turn \n and \" into a newline and a quote.
  const auto parsed = engine::ParseUiScript(
      "click Canvas/Dropdown List/Item 1\n"
      "expect-text \"Canvas/Top Bar/Title\" Who wants to be rich?\n"
      "expect-text Canvas/Label \"  padded\\n \\\"quoted\\\"\"\n");
  ASSERT_FALSE(parsed.error);
  // A fatal check, since indexing steps below would otherwise read past the end of the vector.
  ASSERT_EQ(parsed.steps.size(), 3u);
  EXPECT_EQ(parsed.steps[0].args, std::vector<std::string>{"Canvas/Dropdown List/Item 1"});
  EXPECT_EQ(parsed.steps[1].args, (std::vector<std::string>{"Canvas/Top Bar/Title", "Who wants to be rich?"}));
  EXPECT_EQ(parsed.steps[2].args, (std::vector<std::string>{"Canvas/Label", "  padded\n \"quoted\""}));
  EXPECT_EQ(parsed.steps[2].line, 3);
}

class ScriptRunnerTest : public testing_support::HeadlessWorldTest {
 protected:
  // ui is built from renderer and runner from ui, so the members must stay declared in that order:
  // C++ constructs them in declaration order, whatever this list says, and destroys them in
  // reverse.
  ScriptRunnerTest() : ui(world(), renderer), runner(ui) {
    std::ifstream in(kData / "showcase.scene.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(world().LoadSceneFromJson(nlohmann::json::parse(text), "showcase"));
  }
  // Parses the whole script before any step runs, so a mistake on the last line leaves the scene
  // untouched. An empty result means that every step passed. The runner is the fixture's, so a
  // second call carries on from where the first left the scene.
  std::optional<engine::ScriptFailure> run(const std::string& script) {
    const auto parsed = engine::ParseUiScript(script);
    if (parsed.error) return parsed.error;
    return runner.run(parsed.steps);
  }
  engine::SoftwareRenderer renderer;
  engine::UiRuntime ui;
  engine::UiScriptRunner runner;
};

TEST_F(ScriptRunnerTest, TheShowcaseScriptClicksThroughTheWidgets) {
  const auto failure = runner.runFile(kData / "showcase.script");
  // The streamed operands are evaluated only when the check fails, which is exactly when failure
  // holds a value to dereference.
  EXPECT_FALSE(failure) << failure->line << ": " << failure->message;
}

TEST_F(ScriptRunnerTest, AFailedExpectationStopsTheScriptAtItsLine) {
  const auto failure =
      run("expect-active Showcase/Panel\n"
          "click Showcase/Panel/SoundToggle\n"
          "expect-text Showcase/Panel/LanguageDropdown Deutsch\n"
          "click Showcase/Panel/SoundToggle\n");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->line, 3);
  EXPECT_EQ(failure->message,
            "expect-text Showcase/Panel/LanguageDropdown: expected \"Deutsch\" but it shows \"English\"");
}

// A missing object satisfies expect-inactive but fails expect-active, so a mistyped path goes
// unnoticed only in the first. CloseButton is reported inactive because Popup above it is, without
// being switched off itself.
TEST_F(ScriptRunnerTest, ExpectationsOnObjectsThatAreMissingOrHidden) {
  struct Case {
    const char* step;
    const char* message;  // empty: passes
  };
  for (const Case& c :
       {Case{"expect-active Showcase/Popup", "expect-active Showcase/Popup: the object is inactive"},
        Case{"expect-active Showcase/Nothing", "expect-active Showcase/Nothing: no such object"},
        Case{"expect-inactive Showcase/Popup", ""}, Case{"expect-inactive Showcase/Nothing", ""},
        Case{"expect-inactive Showcase/Panel", "expect-inactive Showcase/Panel: the object is active"},
        Case{"expect-text Showcase/Panel/PlayButton Play · Играть", ""},
        Case{"expect-text Showcase/Background x", "expect-text Showcase/Background: the object shows no text"},
        Case{"click Showcase/Popup/Card/CloseButton",
             "click Showcase/Popup/Card/CloseButton: the object is inactive"}}) {
    const auto failure = run(c.step);
    // An empty message marks a row that must pass. In the other branch the check is fatal, as the
    // message is read from the failure.
    if (*c.message == '\0') {
      EXPECT_FALSE(failure) << c.step << ": " << failure->message;
    } else {
      ASSERT_TRUE(failure) << c.step;
      EXPECT_EQ(failure->message, c.message);
    }
  }
}

TEST_F(ScriptRunnerTest, HiddenObjectsAreNotVisibleAndTheirTextIsNotExpected) {
  // The popup's message exists with its text, but the popup is inactive; the panel is faded out.
  world().findByPath("Showcase/Panel")->AddComponent<engine::CanvasGroup>()->setAlpha(0.0f);
  struct Case {
    const char* step;
    const char* message;  // empty: passes
  };
  // The group's alpha of 0 on Panel reaches its child PlayButton, while Background lies outside
  // the panel and stays visible. The expect-text row is the same step that passes in the test
  // above with the panel opaque. Here it fails although the text matches, and the message still
  // quotes the text to show that only visibility is at fault.
  for (const Case& c : {Case{"expect-visible Showcase/Background", ""},
                        Case{"expect-visible Showcase/Nothing", "expect-visible Showcase/Nothing: no such object"},
                        Case{"expect-visible Showcase/Popup", "expect-visible Showcase/Popup: the object is inactive"},
                        Case{"expect-visible Showcase/Panel/PlayButton",
                             "expect-visible Showcase/Panel/PlayButton: the object is faded out (alpha 0)"},
                        Case{"expect-text Showcase/Panel/PlayButton Play · Играть",
                             "expect-text Showcase/Panel/PlayButton: the object is hidden (its text is \"Play · "
                             "Играть\")"}}) {
    const auto failure = run(c.step);
    if (*c.message == '\0') {
      EXPECT_FALSE(failure) << c.step << ": " << failure->message;
    } else {
      ASSERT_TRUE(failure) << c.step;
      EXPECT_EQ(failure->message, c.message);
    }
  }
}

// Sets up the scene in its start step, as the game's controllers do: the popup starts closed.
class ClosesPopupOnStart : public engine::Component {
 public:
  // Must be set before the first frame, since Start uses it without a check.
  engine::GameObject* popup = nullptr;
  void Start() override { popup->SetActive(false); }
  void Reflect(engine::FieldVisitor&) override {}
};

TEST_F(ScriptRunnerTest, ATapInTheFirstStepReachesTheScene) {
  // Run before the scene's first frame, the start step would undo what the tap did.
  world().findByPath("Showcase/Background")->AddComponent<ClosesPopupOnStart>()->popup =
      world().findByPath("Showcase/Popup");
  const auto playButton = world().findByPath("Showcase/Panel/PlayButton");
  // The position is worked out before any frame has run. The script then taps bare coordinates,
  // because a click by path would be a different step from the one under test.
  const auto point = ui.screenPointOf(*playButton);
  ASSERT_TRUE(point);
  // Guards the premise of the test: if a frame had already run, Start would be over and the order
  // of tap and start step would no longer matter.
  ASSERT_EQ(engine::Time::frameCount(), 0);
  const auto failure = run("tap " + std::to_string(point->x) + " " + std::to_string(point->y) +
                           "\nwait 0.5\nexpect-active Showcase/Popup\n");
  EXPECT_FALSE(failure) << failure->message;
}

TEST_F(ScriptRunnerTest, AClickOnACoveredObjectFailsAndNamesWhatIsOnTop) {
  // The first click opens the popup and the wait gives it time to appear. The dropdown is still
  // active then, so the third line fails for being covered and not for being hidden.
  const auto failure = run("click Showcase/Panel/PlayButton\nwait 0.5\nclick Showcase/Panel/LanguageDropdown\n");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->line, 3);
  EXPECT_EQ(failure->message, "click Showcase/Panel/LanguageDropdown: covered by Showcase/Popup/Card/Message");
  // Runs in the same world with the popup still open. Once it is closed, the very click that was
  // refused goes through, which shows that the cover was the only obstacle.
  EXPECT_FALSE(run(
      "click Showcase/Popup/Card/CloseButton\nexpect-inactive Showcase/Popup\nclick Showcase/Panel/LanguageDropdown"));
}

TEST_F(ScriptRunnerTest, StepsAfterTheGameQuitFail) {
  auto connection =
      engine::connect(world().findByPath("Showcase/Panel/PlayButton")->GetComponent<engine::Button>()->onClick,
                      [this] { world().requestQuit(); });
  const auto failure = run("click Showcase/Panel/PlayButton\nwait 1\n");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->line, 2);
  EXPECT_EQ(failure->message, "the game quit before this step");
}

TEST_F(ScriptRunnerTest, AScreenshotStepWritesTheFrame) {
  const fs::path file = dataFolder.path() / "step.png";
  EXPECT_FALSE(run("screenshot " + file.string()));
  auto image = engine::PixelImage::loadPng(file);
  ASSERT_TRUE(image);
  // The test asks for no size, so 540 by 960 is the size this world's frame has by default.
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
}

// ---- the velquiz program itself (skipped when it has not been built next to the tests)

using testing_support::velquizProgram;

// An exit code of -1 means that the command could not be started or did not exit normally. The
// output holds stdout and stderr together in the order they arrived.
struct Outcome {
  int exitCode;
  std::string output;
};

// The arguments go to the shell as they are, so callers put their own quotes around paths. A pipe
// opened for reading carries only stdout, hence the 2>&1 that adds the error messages.
Outcome runVelquiz(const std::string& arguments) {
  const std::string binary = velquizProgram().string();
  const std::string command = "'" + binary + "' " + arguments + " 2>&1";
  Outcome out{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  // fgets takes at most 511 characters at a time. A longer line arrives in pieces, which the
  // appending joins again.
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out.output += buffer.data();
  // pclose waits for the command and returns a wait status, not an exit code, so the code has to
  // be unpacked with the macros.
  const int status = ::pclose(pipe);
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

class VelquizProgramTest : public testing_support::HeadlessWorldTest {
 protected:
  void SetUp() override {
    if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  }
  // The data folder is the test's own, which keeps the runs away from a player's real saved data.
  // Options of a single test are appended after these.
  std::string common() const {
    return "--headless --data-dir '" + dataFolder.path().string() + "' --scene '" +
           (kData / "showcase.scene.json").string() + "'";
  }
};

TEST_F(VelquizProgramTest, AFailedScriptStepExitsWithOneAndItsLine) {
  const fs::path script = dataFolder.path() / "failing.script";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before velquiz opens it.
  std::ofstream(script)
      << "# opens the popup\nclick Showcase/Panel/PlayButton\nwait 1\nexpect-inactive Showcase/Popup\n";
  const Outcome out = runVelquiz(common() + " --script '" + script.string() + "'");
  EXPECT_EQ(out.exitCode, 1) << out.output;
  EXPECT_NE(out.output.find(script.string() + ":4: expect-inactive Showcase/Popup: the object is active"),
            std::string::npos)
      << out.output;
}

TEST_F(VelquizProgramTest, NumbersOutOfRangeAndScriptsThatRunNothingFailTheRun) {
  const fs::path empty = dataFolder.path() / "empty.script";
  std::ofstream(empty) << "# nothing to do\n";
  const fs::path wait = dataFolder.path() / "wait.script";
  std::ofstream(wait) << "wait nan\n";
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The first script row names a directory, which exists but cannot be read as a script. The empty
  // one holds only a comment, and a run that checks nothing must not look like a success. The wait
  // row shows that parser errors reach the user with file and line.
  for (const Case& c : std::vector<Case>{
           {"--run-for nan", "--run-for: expected a number from 0 to 604800, not 'nan'"},
           {"--run-for 1e300", "--run-for: expected a number from 0 to 604800, not '1e300'"},
           {"--run-for -1", "--run-for: expected a number from 0 to 604800, not '-1'"},
           {"--autoplay 1 --bot-accuracy nan", "--bot-accuracy: expected a number from 0 to 1, not 'nan'"},
           {"--script '" + dataFolder.path().string() + "'", "cannot read script " + dataFolder.path().string()},
           {"--script '" + empty.string() + "'", "has no steps"},
           {"--script '" + wait.string() + "'", wait.string() + ":1: wait needs a number of seconds, not 'nan'"}}) {
    const Outcome out = runVelquiz(common() + " " + c.arguments);
    // Any non-zero code will do here. The message is what tells one cause from another.
    EXPECT_NE(out.exitCode, 0) << c.arguments << "\n" << out.output;
    EXPECT_NE(out.output.find(c.message), std::string::npos) << c.arguments << "\n" << out.output;
  }
}

TEST_F(VelquizProgramTest, AHeadlessRunWritesItsLastFrame) {
  const fs::path shot = dataFolder.path() / "last.png";
  // The size differs from the default 540 by 960, so the picture's dimensions prove that the
  // option took effect.
  const Outcome out = runVelquiz(common() + " --run-for 0.5 --size 270x480 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(out.exitCode, 0) << out.output;
  auto image = engine::PixelImage::loadPng(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 270);
  EXPECT_EQ(image->height, 480);
  const fs::path script = kData / "showcase.script";
  // Without --run-for the script decides how long the run lasts, and finishing its steps gives
  // exit code 0.
  EXPECT_EQ(runVelquiz(common() + " --script '" + script.string() + "'").exitCode, 0);
}

}  // namespace
