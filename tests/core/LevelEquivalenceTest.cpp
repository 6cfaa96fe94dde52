// The indexed candidate search of level generation beside the plain bank scan it replaces:
// the same positions for every difficulty and exclusion list, and the same levels for the
// same random sequence, on generated banks and histories.
#include "game/core/CandidateIndex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "engine/time/DateTime.h"
#include "game/core/Level.h"
#include "game/core/QuestionTimeController.h"
#include "game/core/QuestionsController.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

using engine::DateTime;

// Hours before now at which a QID was last shown (negative: in the future); none: never.
using ShownHoursAgo = std::function<std::optional<double>(std::mt19937&)>;

struct Scenario {
  const char* name;
  int questions;
  // Records draw their QID from this many identifiers; 0 gives every record its own.
  int qidPool;
  std::vector<std::string> difficulties;
  ShownHoursAgo shown;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

const std::vector<std::string> kRungDifficulties = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

std::optional<double> AnyAge(std::mt19937& rng) {
  // The tries' own limits, where "older than" must be strict, and ages around them.
  static const double boundaries[] = {337, 336, 335, 324, 240, 24, 12, 1, 0, -1, -12, -23, -24, -25, -36};
  switch (rng() % 4) {
    case 0: return std::nullopt;
    case 1: return boundaries[rng() % std::size(boundaries)];
    default: return std::uniform_real_distribution<double>(-40.0, 400.0)(rng);
  }
}

const Scenario kScenarios[] = {
    {"MixedAges", 240, 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "0", "11", "x", " 3 "}, AnyAge},
    {"AllShownWithinTheLastHour", 300, 0, kRungDifficulties,
     [](std::mt19937& rng) -> std::optional<double> {
       return std::uniform_real_distribution<double>(1.0 / 3600, 3599.0 / 3600)(rng);
     }},
    {"AllShownExactlyNow", 120, 0, kRungDifficulties, [](std::mt19937&) -> std::optional<double> { return 0.0; }},
    {"AllShownADayAhead", 120, 0, kRungDifficulties,
     [](std::mt19937& rng) -> std::optional<double> {
       return -std::uniform_real_distribution<double>(24.001, 100.0)(rng);
     }},
    {"NeverShown", 120, 0, kRungDifficulties, [](std::mt19937&) -> std::optional<double> { return std::nullopt; }},
    // Banks may reuse identifiers: one QID on several records, even of other difficulties.
    {"DuplicateQids", 150, 40, kRungDifficulties, AnyAge},
    {"FewPerDifficulty", 14, 0, kRungDifficulties, AnyAge},
    {"OneDifficultyOnly", 30, 0, {"4"}, AnyAge},
    {"NoRungDifficulty", 20, 0, {"0", "12", "abc"}, AnyAge},
    {"SingleQuestion", 1, 0, {"1"}, AnyAge},
    {"EmptyBank", 0, 0, kRungDifficulties, AnyAge},
};

class LevelEquivalenceTest : public testing_support::HeadlessWorldTest, public testing::WithParamInterface<Scenario> {
 protected:
  LevelEquivalenceTest() {
    now_ = DateTime::FromYmdHms(2031, 7, 14, 9, 30);
    DateTime::setNowSource([] { return now_; });
    engine::DeviceInfo::setSystemLanguage(engine::SystemLanguage::English);
  }
  void SetUp() override { generate(GetParam()); }
  ~LevelEquivalenceTest() override {
    engine::Resources::resetRoot();
    DateTime::setNowSource(nullptr);
  }

  std::span<const QuestionItem> bank() const { return QuestionsController::instance()->questions(); }

  // Records the generated history again: a level records its first rung as shown.
  void restoreHistory() { QuestionTimeController::setData(history_); }

  // The QIDs of the bank's questions of a difficulty, in bank order.
  std::vector<std::string> qidsOf(int difficulty) const {
    std::vector<std::string> out;
    for (const auto& item : bank())
      if (item.RankId() == difficulty) out.push_back(item.QID);
    return out;
  }

 private:
  // Writes the scenario's bank as a JSON asset, loads it through the scene's question bank
  // and records its history. Every record has its own question text.
  void generate(const Scenario& scenario) {
    std::mt19937 rng(20240611);
    auto array = nlohmann::json::array();
    for (int i = 0; i < scenario.questions; ++i) {
      const int id = scenario.qidPool > 0 ? static_cast<int>(rng() % static_cast<unsigned>(scenario.qidPool)) : i;
      array.push_back({{"QID", std::string("q").append(std::to_string(id))},
                       {"Difficulty", scenario.difficulties[rng() % scenario.difficulties.size()]},
                       {"Question", "Question " + std::to_string(i)},
                       {"CORRECT", "right"},
                       {"WrongAnswer1", "w1"},
                       {"WrongAnswer2", "w2"},
                       {"WrongAnswer3", "w3"}});
    }
    std::ofstream(assets_.path() / "bank.json") << array.dump();
    engine::Resources::setRoot(assets_.path());
    nlohmann::json controller = {{"type", "QuestionsController"}};
    controller["fields"] = {{"questionsDataJsons", {"bank"}}, {"germamDataFiles", nlohmann::json::array()}};
    nlohmann::json object = {{"name", "Questions"}, {"components", nlohmann::json::array({controller})}};
    world().LoadSceneFromJson({{"objects", nlohmann::json::array({object})}}, "game");
    ASSERT_EQ(bank().size(), static_cast<std::size_t>(scenario.questions));

    for (const auto& item : bank())
      if (const auto hours = scenario.shown(rng)) history_[item.QID] = now_.AddHours(-*hours).ToBinary();
    restoreHistory();
  }

  static inline DateTime now_;
  testing_support::TempFolder assets_;
  QuestionTimeController::Map history_;
};

TEST_P(LevelEquivalenceTest, CandidatesAreThoseOfThePlainScan) {
  std::vector<int> ranks = {-1, 0, 11, 12};
  for (int d = 1; d <= 10; ++d) ranks.push_back(d);
  for (const int rank : ranks) {
    const auto ofRank = qidsOf(rank);
    const std::vector<std::vector<std::string>> exclusionLists = {
        {},
        std::vector<std::string>(ofRank.begin(), ofRank.begin() + static_cast<std::ptrdiff_t>(ofRank.size() / 2)),
        ofRank,  // every question of the rank excluded: the whole bank
        {"q0", "q3", "not in the bank"},
    };
    // One index serves every call, as one serves every rung of a level.
    CandidateIndex index(bank());
    for (const auto& exclusions : exclusionLists)
      EXPECT_EQ(index.Candidates(rank, exclusions), ScanCandidates(bank(), rank, exclusions))
          << "difficulty " << rank << ", " << exclusions.size() << " excluded";
  }
}

TEST_P(LevelEquivalenceTest, LevelDrawsWhatThePlainScanDraws) {
  for (const int questionsCount : {1, 15, 20}) {
    for (int seed = 1; seed <= 8; ++seed) {
      restoreHistory();
      engine::Random::initState(static_cast<std::uint64_t>(seed));
      const auto expected = ScanLevelPositions(bank(), questionsCount);
      const int nextAfterScan = engine::Random::range(0, 1 << 30);

      engine::Random::initState(static_cast<std::uint64_t>(seed));
      const Level level(questionsCount);
      // The same number of draws was taken from the generator.
      EXPECT_EQ(engine::Random::range(0, 1 << 30), nextAfterScan);

      std::vector<std::string> expectedQids, expectedTexts, qids, texts;
      for (const std::size_t position : expected) {
        expectedQids.push_back(bank()[position].QID);
        expectedTexts.push_back(bank()[position].Question);
      }
      for (const auto& item : level.questions()) {
        qids.push_back(item.QID);
        texts.push_back(item.Question);
      }
      // The texts tell the bank positions apart where QIDs repeat.
      EXPECT_EQ(qids, expectedQids) << questionsCount << " rungs, seed " << seed;
      EXPECT_EQ(texts, expectedTexts) << questionsCount << " rungs, seed " << seed;
      EXPECT_EQ(expected.size(), bank().empty() ? 0u : static_cast<std::size_t>(questionsCount));
    }
  }
}

// The bank's index lives across levels: what one game shows, the next one's draw must see.
TEST_P(LevelEquivalenceTest, LevelsInARowSeeWhatEarlierLevelsShowed) {
  restoreHistory();
  for (int game = 1; game <= 4; ++game) {
    engine::Random::initState(static_cast<std::uint64_t>(100 + game));
    const auto expected = ScanLevelPositions(bank(), 15);
    engine::Random::initState(static_cast<std::uint64_t>(100 + game));
    Level level(15);
    std::vector<std::string> expectedTexts, texts;
    for (const std::size_t position : expected) expectedTexts.push_back(bank()[position].Question);
    for (const auto& item : level.questions()) texts.push_back(item.Question);
    EXPECT_EQ(texts, expectedTexts) << "game " << game;
    // Playing every rung records each question as shown.
    for (int rung = 1; rung < level.QuestionsCount(); ++rung) level.NextQuestion();
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, LevelEquivalenceTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace Velquiz
