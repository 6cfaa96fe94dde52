/*
 * Tests that a recorded session can be played back exactly. One test works in the process, handing
 * a made-up network answer to the replay and checking when and how it is delivered. The others run
 * the velquiz program, record a session file, replay it and compare the stdout, trace, log or last
 * frame of both runs byte for byte. They also damage session files on purpose and check that such
 * files are refused before the data folder is touched, and that old sessions are dropped from that
 * folder. Each program test keeps its files in its own temporary folder, where the fixed names of
 * the recorded and replayed outputs pair them up.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/NetworkGate.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/session/SessionFile.h"
#include "services/VelquizProcess.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"
#include "support/Sanitizers.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// ---- in the process: a replay answers from the recording and sends nothing

class RefusingTransport final : public engine::WebTransport {
 public:
  // Records a non-fatal failure and still returns an id, so the test carries on and can report
  // what else went wrong.
  engine::WebTransferId start(const engine::WebRequest& request) override {
    ADD_FAILURE() << "a replay sent " << request.url;
    return 1;
  }
  // No transfer is ever completed here, so any answer a request gets must have come from the
  // replay.
  std::vector<engine::WebTransferCompletion> poll() override { return {}; }
  void cancel(engine::WebTransferId) override {}
};

TEST(SessionReplayTest, AReplayAnswersFromTheRecordingAtItsFrameAndNeverSends) {
  // Lockstep, the transport and the session are reached without an object and are shared by the
  // whole process. They are set up before the first request and put back at the end, so that later
  // tests do not inherit them.
  engine::NetworkGate::setLockstep(true);
  engine::WebRequests::setTransport(std::make_unique<RefusingTransport>());
  engine::World world;
  world.advanceFrames(1);
  // One line of a session, written by hand. The frame and the time agree: frame 3 at three fixed
  // frame steps.
  nlohmann::json answer = {{"t", "net"},
                           {"f", 3},
                           {"at", 3 * world.fixedFrameDelta()},
                           {"m", "GET"},
                           {"s", "ProtocolError"},
                           {"u", "https://stats.example/a"},
                           {"code", 503},
                           {"h", nlohmann::json::array({nlohmann::json::array({"Retry-After", "3"})})},
                           {"err", "HTTP/1.1 503 Busy"}};
  engine::PutBody(answer, "busy");
  // The recording must be installed before the request is sent, since it is the only source of an
  // answer.
  engine::Session::replay({answer});

  const auto recorded = engine::WebRequests::send(engine::WebRequest::Get("https://stats.example/a"));
  std::optional<long long> deliveredIn;
  recorded->onCompleted([&](const engine::WebRequestOperation&) { deliveredIn = world.time().frameCount; });
  // With the frame run earlier this makes four, while the answer is due in frame 3. Delivery at
  // once or only at the end of the run would both give another number.
  world.advanceFrames(3);
  EXPECT_EQ(deliveredIn, 3);
  EXPECT_EQ(recorded->status(), engine::WebRequestStatus::ProtocolError);
  EXPECT_EQ(recorded->result().responseCode, 503);
  EXPECT_EQ(recorded->result().text, "busy");
  // Recorded as "Retry-After" and asked for in lower case, so the lookup has to ignore case, as
  // HTTP header names do.
  EXPECT_EQ(recorded->result().header("retry-after"), "3");
  EXPECT_EQ(recorded->result().error, "HTTP/1.1 503 Busy");
  // The single recorded answer has been used up. A leftover would mean that the replay asked for
  // less than the recorded run did.
  EXPECT_EQ(engine::Session::unplayed(), 0u);

  // A request the recording does not hold fails, and the replay says where it went its own way.
  const auto unrecorded = engine::WebRequests::send(engine::WebRequest::Get("https://stats.example/b"));
  world.advanceFrames(1);
  EXPECT_EQ(unrecorded->status(), engine::WebRequestStatus::ConnectionError);
  // Exactly one entry: the request answered above left none, and only the unknown one counts as
  // going astray. The check is fatal because the next line reads the first entry.
  ASSERT_EQ(engine::Session::divergences().size(), 1u);
  EXPECT_NE(engine::Session::divergences()[0].find("GET https://stats.example/b"), std::string::npos);

  engine::Session::stop(world.time().frameCount);
  engine::WebRequests::reset();
  engine::NetworkGate::setLockstep(false);
}

// ---- the velquiz program: record, replay, refuse

const fs::path kData = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "app" / "data";

using services_testing::velquizProgram;

// Runs velquiz; stdout goes to `out`, stderr is returned.
struct Run {
  // Stays -1 when the command did not exit normally, which no expected code in these tests
  // matches.
  int exitCode = -1;
  std::string err;
};

// Each stream goes to a file of its own, so that stdout can be compared between two runs without
// log lines mixed in. The redirection empties an existing file first, so a loop may reuse the same
// two names and still see only the latest run. Paths inside the arguments must already be quoted
// by the caller.
Run velquiz(const std::string& arguments, const fs::path& out, const fs::path& err) {
  const std::string binary = velquizProgram().string();
  const std::string command = "'" + binary + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing_support::readFile(err)};
}

// Every file under `folder` with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
  // The map sorts by relative path, so two snapshots compare equal whatever order the directory is
  // walked in. An added, removed or changed file makes them differ, while an empty directory does
  // not show.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = testing_support::readFile(entry.path());
  return files;
}

class SessionProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  }
  // Only builds the path. Nothing is created until a stream or velquiz writes there.
  fs::path at(const std::string& name) const { return folder.path() / name; }

  // A recorded run of the widget showcase script; returns its session file.
  fs::path recordShowcase() {
    // Besides the session this leaves recorded.out, recorded.err and recorded.png in the folder,
    // which the replay test compares against. The exit code gets a non-fatal check, because a
    // fatal one cannot be used in a function that returns a value.
    const auto run =
        velquiz("--headless --seed 7 --data-dir '" + at("recorded").string() + "' --scene '" +
                    (kData / "showcase.scene.json").string() + "' --script '" + (kData / "showcase.script").string() +
                    "' --record '" + at("s.jsonl").string() + "' --screenshot '" + at("recorded.png").string() + "'",
                at("recorded.out"), at("recorded.err"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return at("s.jsonl");
  }

  testing_support::TempFolder folder;
};

TEST_F(SessionProgramTest, AScriptedRunReplaysToTheSameOutputAndLastFrame) {
  const auto session = recordShowcase();
  // The replay is given no seed, scene or script, so all of these have to come out of the session
  // file.
  const auto replay = velquiz("--replay '" + session.string() + "' --screenshot '" + at("replayed.png").string() + "'",
                              at("replayed.out"), at("replayed.err"));
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(testing_support::readFile(at("replayed.out")), testing_support::readFile(at("recorded.out")));
  const auto shot = testing_support::readFile(at("replayed.png"));
  // Two empty files would also compare equal, so the picture is first shown to have content.
  EXPECT_FALSE(shot.empty());
  EXPECT_EQ(shot, testing_support::readFile(at("recorded.png")));
  // The log too, but for the data folder's name, which is the replay's own.
  auto recordedLog = testing_support::readFile(at("recorded.err"));
  auto replayedLog = replay.err;
  // Both logs pass through the same filter. A line that mentions /tmp is dropped whole and the
  // rest keep their order, so a missing, extra or moved message still shows.
  for (auto* log : {&recordedLog, &replayedLog}) {
    std::string kept;
    std::istringstream lines(*log);
    for (std::string line; std::getline(lines, line);)
      if (line.find("/tmp") == std::string::npos) kept += line + "\n";
    *log = kept;
  }
  EXPECT_EQ(replayedLog, recordedLog);
}

TEST_F(SessionProgramTest, ABotRunReplaysItsNetworkAnswersAndRemoteValuesToTheSameOutputAndTrace) {
  const auto recorded =
      velquiz("--headless --autoplay 2 --seed 5 --data-dir '" + at("recorded").string() + "' --record '" +
                  at("s.jsonl").string() + "' --ads-trace '" + at("recorded.trace").string() + "'",
              at("recorded.out"), at("recorded.err"));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const auto read = engine::ReadSession(testing_support::readFile(at("s.jsonl")));
  ASSERT_TRUE(read.ok()) << read.error;
  // Counts the lines by their "t" value. A kind that never occurs reads as 0 and fails the checks
  // below, which make sure that the session really holds network answers, sdk values and input.
  // Without them the replay could match while exercising none of these.
  std::map<std::string, int> kinds;
  for (const auto& line : read.lines) ++kinds[engine::TextOf(line, "t")];
  EXPECT_GT(kinds["net"], 0);
  EXPECT_GT(kinds["sdk"], 0);
  EXPECT_GT(kinds["input"], 0);

  const auto replay =
      velquiz("--replay '" + at("s.jsonl").string() + "' --ads-trace '" + at("replayed.trace").string() + "'",
              at("replayed.out"), at("replayed.err"));
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(testing_support::readFile(at("replayed.out")), testing_support::readFile(at("recorded.out")));
  EXPECT_FALSE(testing_support::readFile(at("recorded.trace")).empty());
  EXPECT_EQ(testing_support::readFile(at("replayed.trace")), testing_support::readFile(at("recorded.trace")));
}

TEST_F(SessionProgramTest, BadSessionFilesExitWithTwoNamingTheLineAndLeaveTheDataFolderAlone) {
  const auto good = testing_support::readFile(recordShowcase());
  auto read = engine::ReadSession(good);
  ASSERT_TRUE(read.ok()) << read.error;
  // The same run as if another build had recorded it: a whole, well-chained file.
  auto header = read.lines.front();
  header["build"] = "0123456789abcdef";
  {
    // Writing through the real writer gives the altered header matching checksums, which leaves
    // the build id as the only thing to object to. Text replaced by hand would be refused for its
    // checksum instead.
    auto writer = engine::SessionWriter::create(at("other-build.jsonl"), engine::session_file::kMaxBytes);
    ASSERT_TRUE(writer);
    writer->write(header);
    for (std::size_t i = 1; i < read.lines.size(); ++i) writer->write(read.lines[i]);
    writer->finish(1);
  }
  const auto secondLine = good.find('\n') + 1;
  std::string edited = good;
  // The search starts on the second line to spare the header. The pattern "f": is four characters
  // long, so +4 lands on the first digit of the frame number: 12 would become 92. The line stays
  // valid JSON of the same length, and only the checksum can give it away.
  edited[good.find("\"f\":", secondLine) + 4] = '9';
  std::ofstream(at("truncated.jsonl"), std::ios::binary) << good.substr(0, good.size() / 2);
  std::ofstream(at("edited.jsonl"), std::ios::binary) << edited;

  // The folder gets a file before the snapshot, so the comparison can show a deletion or a change
  // as well as something new.
  fs::create_directories(at("data"));
  std::ofstream(at("data") / "keep.txt") << "the player's own";
  const auto before = contents(at("data"));
  struct Case {
    std::string file;
    std::string message;
  };
  for (const auto& c : {Case{"truncated.jsonl", "the file is truncated"},
                        Case{"edited.jsonl", ": line 2: the checksum does not match: the file was edited"},
                        Case{"other-build.jsonl", ": line 1: recorded by another build (build id 0123456789abcdef"},
                        Case{"missing.jsonl", "cannot read session file"}}) {
    SCOPED_TRACE(c.file);
    const auto run = velquiz("--replay '" + at(c.file).string() + "' --data-dir '" + at("data").string() + "'",
                             at("out"), at("err"));
    // A refused session exits with 2, apart from the 1 that a failed script step gives.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Checked after every run against the same snapshot, so a refused replay may not even leave a
    // log or a session behind.
    EXPECT_EQ(contents(at("data")), before);
  }
}

// A player's run of the game in a window (SDL's off-screen driver stands in for the display; no
// --seed: the session makes the run's seed explicit), its session replayed without one; and that
// session cut short or edited is refused.
TEST_F(SessionProgramTest, AWindowRunReplaysHeadlessToTheSameOutputTraceAndLastFrame) {
#ifdef VELQUIZ_UNDER_ASAN
  GTEST_SKIP() << "the off-screen driver loads the system's EGL libraries, which keep memory until exit";
#else
  // velquiz is a child process and inherits the environment, so these have to be set before it
  // starts and stay in place for the later runs too.
  const testing_support::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  const testing_support::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  const auto played = velquiz("--run-for 0.5 --data-dir '" + at("played").string() + "' --record '" +
                                  at("w.jsonl").string() + "' --ads-trace '" + at("played.trace").string() +
                                  "' --screenshot '" + at("played.png").string() + "'",
                              at("played.out"), at("played.err"));
  // A machine that cannot open even an off-screen window is no failure of recording. Both the code
  // and the message are required, so any other exit with 2 still fails at the next check.
  if (played.exitCode == 2 && played.err.find("cannot open a window") != std::string::npos) GTEST_SKIP() << played.err;
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const auto good = testing_support::readFile(at("w.jsonl"));
  const auto read = engine::ReadSession(good);
  ASSERT_TRUE(read.ok()) << read.error;
  // The header has to say that this is a window session, with the version that belongs to that
  // kind.
  EXPECT_EQ(read.lines.front()["v"], engine::session_file::kWindowVersion);
  EXPECT_EQ(read.lines.front()["kind"], "window");
  std::map<std::string, int> kinds;
  for (const auto& line : read.lines) ++kinds[engine::TextOf(line, "t")];
  // These two kinds must be present, or the comparison below would not cover what a window run
  // adds to a session.
  EXPECT_GT(kinds["steps"], 0);
  EXPECT_GT(kinds["win"], 0);

  const auto replay =
      velquiz("--replay '" + at("w.jsonl").string() + "' --ads-trace '" + at("replayed.trace").string() +
                  "' --screenshot '" + at("replayed.png").string() + "'",
              at("replayed.out"), at("replayed.err"));
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(testing_support::readFile(at("replayed.out")), testing_support::readFile(at("played.out")));
  EXPECT_EQ(testing_support::readFile(at("replayed.trace")), testing_support::readFile(at("played.trace")));
  const auto shot = testing_support::readFile(at("replayed.png"));
  EXPECT_FALSE(shot.empty());
  EXPECT_EQ(shot, testing_support::readFile(at("played.png")));

  const auto steps = good.find("\"t\":\"steps\"");
  ASSERT_NE(steps, std::string::npos);
  std::string edited = good;
  // Goes back to the newline before the match and searches from there, because "d" may stand ahead
  // of "t" on the line. A search forward from the match could land on a later line. The pattern is
  // five characters long, so +5 is the first character inside the array.
  const auto digit = good.find("\"d\":[", good.rfind('\n', steps)) + 5;
  // Always a different digit: a 9 becomes 8 and anything else becomes 9. Writing 9 over 9 would
  // leave the file intact and the replay would rightly accept it.
  edited[digit] = edited[digit] == '9' ? '8' : '9';
  // Ten bytes less ends the file inside its last line, so the damage sits at the very end, after
  // all the lines that are still good.
  std::ofstream(at("cut.jsonl"), std::ios::binary) << good.substr(0, good.size() - 10);
  std::ofstream(at("edited.jsonl"), std::ios::binary) << edited;
  fs::create_directories(at("data"));
  std::ofstream(at("data") / "keep.txt") << "the player's own";
  const auto before = contents(at("data"));
  for (const auto& [file, message] : {std::pair{"cut.jsonl", "the line is cut short (at byte "},
                                      std::pair{"edited.jsonl", "the checksum does not match: the file was edited"}}) {
    SCOPED_TRACE(file);
    const auto run =
        velquiz("--replay '" + at(file).string() + "' --data-dir '" + at("data").string() + "'", at("out"), at("err"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(contents(at("data")), before);
  }
#endif
}

TEST_F(SessionProgramTest, RunsKeepTheirLastSessionsInTheDataFolder) {
  // Starts from the shipped settings and changes one key, so the other values stay those of a
  // normal run.
  auto settings = nlohmann::json::parse(testing_support::readFile(fs::path(VELQUIZ_SOURCE_ASSETS) / "settings.json"));
  settings["sessionsKept"] = 2;
  std::ofstream(at("settings.json")) << settings.dump();
  // Three runs with a limit of 2, so the last one has to push a session out. None of them passes
  // --record: the sessions are kept without being asked for.
  for (int i = 0; i < 3; ++i) {
    const auto run = velquiz("--headless --run-for 0.1 --settings '" + at("settings.json").string() + "' --data-dir '" +
                                 at("data").string() + "' --scene '" + (kData / "showcase.scene.json").string() + "'",
                             at("out"), at("err"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(at("data") / "sessions")) sessions.push_back(entry.path());
  ASSERT_EQ(sessions.size(), 2u);
  // What is kept must also be whole, not just counted.
  for (const auto& session : sessions) EXPECT_TRUE(engine::ReadSession(testing_support::readFile(session)).ok());

  settings["sessionsKept"] = 0;
  std::ofstream(at("settings.json")) << settings.dump();
  // The folder from the earlier runs is removed first. If it is absent after the run, a limit of 0
  // did not even create it.
  fs::remove_all(at("data") / "sessions");
  ASSERT_EQ(velquiz("--headless --run-for 0.1 --settings '" + at("settings.json").string() + "' --data-dir '" +
                        at("data").string() + "' --scene '" + (kData / "showcase.scene.json").string() + "'",
                    at("out"), at("err"))
                .exitCode,
            0);
  EXPECT_FALSE(fs::exists(at("data") / "sessions"));
}

}  // namespace
