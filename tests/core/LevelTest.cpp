/*
 * Writes question banks as JSON into a temporary folder, loads a scene that reads them, and checks
 * how a Level picks its questions, steps through them, swaps one and logs them. Constructing a
 * Level already draws every rung and records the first one as shown, so the bank, the show history
 * and the random seed have to be set before that. The clock stands still at now_, which the tests
 * move forward by hand. Ages in the history are counted back from the same value.
 */
#include "game/core/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "engine/time/DateTime.h"
#include "game/core/QuestionTimeController.h"
#include "game/core/QuestionsController.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

using engine::DateTime;
using engine::LogLevel;

// Difficulty is text, because the tests depend on spelling: "1" and "01" are different
// difficulties here, and "hard" is allowed.
struct BankEntry {
  std::string qid;
  std::string difficulty;
  std::string question = "";  // defaults to "Question <qid>"
};

class LevelTest : public testing_support::HeadlessWorldTest {
 protected:
  // The clock source reads now_ on each call, so assigning to now_ moves the time for the code
  // under test as well.
  LevelTest() {
    now_ = DateTime::FromYmdHms(2030, 3, 1, 12);
    DateTime::setNowSource([] { return now_; });
    engine::DeviceInfo::setSystemLanguage(engine::SystemLanguage::English);
  }
  // Both settings outlive a test, so they are put back here; the resource root would otherwise
  // still point at this test's temporary folder.
  ~LevelTest() override {
    engine::Resources::resetRoot();
    DateTime::setNowSource(nullptr);
  }

  // Writes the entries as a JSON bank and loads a scene whose question bank reads it.
  void loadBank(const std::vector<BankEntry>& entries) {
    // The explicit array() matters for an empty bank: it is written as [], while a default json
    // value would be written as null.
    auto array = nlohmann::json::array();
    for (const auto& e : entries)
      array.push_back({{"QID", e.qid},
                       {"Difficulty", e.difficulty},
                       {"Question", e.question.empty() ? "Question " + e.qid : e.question},
                       {"CORRECT", "right"},
                       {"WrongAnswer1", "w1"},
                       {"WrongAnswer2", "w2"},
                       {"WrongAnswer3", "w3"}});
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene load reads it.
    std::ofstream(assets.path() / "bank.json") << array.dump();
    engine::Resources::setRoot(assets.path());
    nlohmann::json controller = {{"type", "QuestionsController"}};
    controller["fields"] = {{"questionsDataJsons", {"bank"}}, {"germamDataFiles", nlohmann::json::array()}};
    nlohmann::json object = {{"name", "Questions"}, {"components", nlohmann::json::array({controller})}};
    world().LoadSceneFromJson({{"objects", nlohmann::json::array({object})}}, "game");
    // Records with the same QID must all survive loading, since the substitute test puts "a" in
    // its bank twice and still expects five questions.
    ASSERT_EQ(QuestionsController::instance()->questions().size(), entries.size());
  }

  // `count` questions of each difficulty, named "d<difficulty>-<n>".
  static std::vector<BankEntry> perDifficulty(const std::map<int, int>& counts) {
    // The map is walked in ascending difficulty, so {{1, 1}, {2, 2}} gives d1-0, d2-0, d2-1.
    std::vector<BankEntry> out;
    for (const auto& [difficulty, count] : counts)
      for (int n = 0; n < count; ++n)
        out.push_back({std::string("d").append(std::to_string(difficulty)).append("-").append(std::to_string(n)),
                       std::to_string(difficulty)});
    return out;
  }

  // Show times as hours before now (negative: in the future).
  static QuestionTimeController::Map shownHoursAgo(const std::map<std::string, double>& hours) {
    // With now_ at 12:00 on 1 March, 13 hours gives 23:00 on 28 February, and -23 gives 11:00 on 2
    // March.
    QuestionTimeController::Map history;
    for (const auto& [qid, h] : hours) history[qid] = now_.AddHours(-h).ToBinary();
    return history;
  }

  static std::vector<std::string> qids(const Level& level) {
    std::vector<std::string> out;
    for (const auto& item : level.questions()) out.push_back(item.QID);
    return out;
  }

  // Static so that the captureless clock lambda and the static helpers can read it; the
  // constructor sets it again for each test.
  static inline DateTime now_;
  testing_support::TempFolder assets;
};

// Numbers count from 1. Rungs 2 to 11 share a difficulty in pairs (2 and 3 give 2, 10 and 11 give
// 6), then 12 to 15 climb one by one from 7 to 10. Numbers outside 1 to 15 give 1.
TEST_F(LevelTest, DifficultyScheduleCoversFifteenRungsAndFallsBackToOne) {
  const std::map<int, int> expected = {{-1, 1}, {0, 1},  {1, 1},   {2, 2},  {3, 2},  {4, 3},  {5, 3},
                                       {6, 4},  {7, 4},  {8, 5},   {9, 5},  {10, 6}, {11, 6}, {12, 7},
                                       {13, 8}, {14, 9}, {15, 10}, {16, 1}, {17, 1}};
  for (const auto& [number, difficulty] : expected)
    EXPECT_EQ(Level::QuestionToDifficulty(number), difficulty) << "question " << number;
}

TEST_F(LevelTest, FreshInstallGivesFifteenDistinctQuestionsOnTheSchedule) {
  // The counts are exactly what the schedule asks for, 15 in total, so one repeated question would
  // leave another unused and break the distinctness check.
  loadBank(perDifficulty({{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}));
  const Level level(15);

  ASSERT_EQ(level.QuestionsCount(), 15);
  std::vector<int> difficulties;
  for (const auto& item : level.questions()) difficulties.push_back(item.RankId());
  EXPECT_EQ(difficulties, (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10}));
  const auto ids = qids(level);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 15u);

  EXPECT_EQ(level.currentQuestionId(), 0);
  ASSERT_NE(level.questionCurrent(), nullptr);
  EXPECT_EQ(level.questionCurrent()->QID, ids[0]);
  // Only the first rung counts as shown.
  EXPECT_EQ(QuestionTimeController::data(), (QuestionTimeController::Map{{ids[0], now_.ToBinary()}}));
}

TEST_F(LevelTest, AgeLimitIsRelaxedInTwelveHourStepsDownToMinus24Hours) {
  // The limit starts at 336 hours and drops by 12 per try, so try nine uses 336 - 8 * 12 = 240. An
  // age must exceed the limit: with "a" at 241 and "b" at 239, the tries down to 252 find neither
  // and the ninth finds only "a". In the 0 hours case, "b" at exactly 0 must not pass.
  loadBank({{"a", "1"}, {"b", "1"}, {"other", "2"}});
  // In every case "a" is the only question that the first successful try finds.
  const std::pair<const char*, std::map<std::string, double>> cases[] = {
      {"first try, 336 hours", {{"a", 337}, {"b", 335}}},
      {"ninth try, 240 hours", {{"a", 241}, {"b", 239}}},
      {"tenth try, 228 hours", {{"a", 229}, {"b", 217}}},
      {"try with 12 hours", {{"a", 13}, {"b", 1}}},
      {"try with 0 hours", {{"a", 1}, {"b", 0}}},
      {"last try, -24 hours", {{"a", -23}, {"b", -25}}},
      {"never shown passes the first try", {{"b", 335}, {"other", 1}}},
  };
  for (const auto& [what, hoursAgo] : cases) {
    // A single seed could pick "a" by luck even if "b" were eligible too; twelve seeds make that
    // very unlikely.
    for (int seed = 1; seed <= 12; ++seed) {
      // Set again for each seed, because building the level records "a" as shown now and would
      // change its age for the next pass.
      QuestionTimeController::setData(shownHoursAgo(hoursAgo));
      engine::Random::initState(seed);
      EXPECT_EQ(qids(Level(1)), std::vector<std::string>{"a"}) << what << ", seed " << seed;
    }
  }
}

TEST_F(LevelTest, ABankShortOfADifficultyFallsBackToTheWholeBank) {
  // A single question of difficulty 2: rung 2 takes it, rung 3 draws from the whole bank,
  // whatever its difficulty, its age or whether the level already has it.
  loadBank({{"one", "1"}, {"two", "2"}, {"four", "4"}, {"unranked", "hard"}});
  std::set<std::string> thirdRung;
  // The history is kept between passes. From the second pass on "one" was shown 0 hours ago, yet
  // it still fills rung 1 because the limit goes below zero.
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::initState(seed);
    const Level level(3);
    const auto ids = qids(level);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "one");
    EXPECT_EQ(ids[1], "two");
    thirdRung.insert(ids[2]);
  }
  EXPECT_EQ(thirdRung, (std::set<std::string>{"one", "two", "four", "unranked"}));
}

TEST_F(LevelTest, NextQuestionAnnouncesEachRungAndCompletesOnTheLast) {
  loadBank(perDifficulty({{1, 1}, {2, 2}}));
  Level level(3);
  std::vector<std::string> changed;
  int completed = 0;
  auto onChanged = engine::connect(Level::onQuestionChanged, [&](const QuestionItem& q) { changed.push_back(q.QID); });
  auto onCompleted = engine::connect(Level::onLevelCompleted, [&] { ++completed; });
  const auto ids = qids(level);

  // Moving the clock from 12:00 to 13:00 makes the time check below pass only if the rung is
  // recorded on arrival, not when the level is built.
  now_ = now_.AddHours(1);
  level.NextQuestion();
  EXPECT_EQ(level.currentQuestionId(), 1);
  EXPECT_EQ(changed, std::vector<std::string>{ids[1]});
  EXPECT_EQ(level.questions()[1].LastShowTime(), now_.ToBinary());

  level.NextQuestion();
  EXPECT_EQ(level.currentQuestionId(), 2);
  EXPECT_EQ(changed, (std::vector<std::string>{ids[1], ids[2]}));
  EXPECT_EQ(completed, 0);

  // Rung 3 was reached at 13:00 and is completed at 14:00, so the last check can tell the second
  // record from the first.
  now_ = now_.AddHours(1);
  level.NextQuestion();
  EXPECT_EQ(level.currentQuestionId(), 2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(changed.size(), 2u);
  // The last rung is recorded again at completion.
  EXPECT_EQ(level.questionCurrent()->LastShowTime(), now_.ToBinary());
}

TEST_F(LevelTest, SubstituteMatchesTheDifficultyTextAndIsAnotherRecord) {
  // "a" appears twice (banks may reuse identifiers); "b" has the same rank but other text.
  loadBank({{"a", "1", "A first"}, {"b", "01"}, {"c", "1"}, {"a", "1", "A second"}, {"x", "2"}});
  // The QID "a" has no history and passes the first try, while "b" and "c" are too recent, so the
  // rung gets one of the two "a" records.
  QuestionTimeController::setData(shownHoursAgo({{"b", 0}, {"c", 0}}));
  Level level(1);
  ASSERT_EQ(level.questionCurrent()->QID, "a");
  const std::string rungText = level.questionCurrent()->Question;
  // Which "a" fills the rung is left to the draw, so the other text is worked out from it.
  const std::string otherA = rungText == "A first" ? "A second" : "A first";
  const auto historyBefore = QuestionTimeController::data();

  std::vector<std::string> announced;
  auto onChanged =
      engine::connect(Level::onQuestionChanged, [&](const QuestionItem& q) { announced.push_back(q.Question); });
  // With the clock moved, a pick that recorded itself as shown would make the history differ from
  // historyBefore.
  now_ = now_.AddHours(5);
  std::vector<std::string> picks;
  // Twenty draws between two candidates make it nearly certain that both appear and that one
  // follows itself, which only strict alternation would avoid.
  for (int i = 0; i < 20; ++i) {
    const auto pick = level.PickOneQuestion(level.questionCurrent()->RankId());
    ASSERT_TRUE(pick.has_value());
    picks.push_back(pick->Question);
  }
  EXPECT_EQ(announced, picks);
  EXPECT_EQ(std::set<std::string>(picks.begin(), picks.end()), (std::set<std::string>{"Question c", otherA}));
  // No exclusion of earlier substitutes: a pick may repeat the previous one.
  EXPECT_NE(std::adjacent_find(picks.begin(), picks.end()), picks.end());
  // The rung keeps its question, and substitutes are not recorded as shown.
  EXPECT_EQ(level.questionCurrent()->Question, rungText);
  EXPECT_EQ(level.currentQuestionId(), 0);
  EXPECT_EQ(QuestionTimeController::data(), historyBefore);
}

TEST_F(LevelTest, NoOtherQuestionOfTheDifficultyGivesNoSubstitute) {
  // "y" has the text "01", so it neither fills the rung nor counts as a swap. Unlike building a
  // level, swapping does not fall back to the whole bank.
  loadBank({{"solo", "1"}, {"x", "2"}, {"y", "01"}});
  Level level(1);
  int announced = 0;
  auto onChanged = engine::connect(Level::onQuestionChanged, [&](const QuestionItem&) { ++announced; });

  EXPECT_EQ(level.PickOneQuestion(1), std::nullopt);
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(level.questionCurrent()->QID, "solo");
  EXPECT_EQ(log.messages(LogLevel::Error),
            std::vector<std::string>{"### Level: no other question of difficulty \"1\" to swap in"});
}

TEST_F(LevelTest, AnEmptyBankGivesAnEmptyLevelThatAnnouncesNothing) {
  loadBank({});
  Level level(15);
  int events = 0;
  auto onChanged = engine::connect(Level::onQuestionChanged, [&](const QuestionItem&) { ++events; });
  auto onCompleted = engine::connect(Level::onLevelCompleted, [&] { ++events; });

  EXPECT_EQ(level.QuestionsCount(), 0);
  EXPECT_EQ(level.questionCurrent(), nullptr);
  level.NextQuestion();
  EXPECT_EQ(level.PickOneQuestion(1), std::nullopt);
  EXPECT_EQ(events, 0);
  // The index stays 0 even with no questions, so it doesn't prove that a current question exists;
  // questionCurrent() being null does show that there is none.
  EXPECT_EQ(level.currentQuestionId(), 0);
  EXPECT_TRUE(QuestionTimeController::data().empty());
  // One line each from the constructor, NextQuestion and PickOneQuestion, in call order.
  EXPECT_EQ(log.messages(LogLevel::Error), (std::vector<std::string>{
                                               "### Level: the question bank is empty, no questions for the level",
                                               "### Level: no question to move to, the level is empty",
                                               "### Level: no current question to swap, the level is empty",
                                           }));
}

TEST_F(LevelTest, LogLevelListsEveryRung) {
  loadBank({{"q1", "1", "First?"}, {"q2", "2", "Second?"}});
  const Level level(2);
  // Drops what loading and building wrote, so that only the output of LogLevel is compared.
  log.clear();
  level.LogLevel();
  EXPECT_EQ(log.messages(LogLevel::Log),
            (std::vector<std::string>{"====LEVEL====", "Q0 : [1] First?", "Q1 : [2] Second?", "====END===="}));
}

}  // namespace
}  // namespace Velquiz
