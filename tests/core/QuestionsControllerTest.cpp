/*
 * Checks which question banks are read for which device language, and what happens to faulty ones.
 * load() sets the language, builds a one-object scene whose controller fields list the bank files,
 * and loads it; the controller reads the banks while it is created, so no frame is needed. German
 * reads the semicolon files, another language reads its own JSON list if it has one, and the rest
 * read the default list. Most tests compare question ids in load order.
 */
#include "game/core/QuestionsController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

using engine::LogLevel;
using engine::SystemLanguage;

class QuestionsControllerTest : public testing_support::HeadlessWorldTest {
 protected:
  // Bank names such as "good/en_small" resolve below this fixture folder until the destructor
  // restores the usual root.
  QuestionsControllerTest() { engine::Resources::setRoot(VELQUIZ_SOURCE_ASSETS "/../tests/fixtures/banks"); }
  ~QuestionsControllerTest() override { engine::Resources::resetRoot(); }

  // Loads a scene holding the bank object and returns the loaded questions.
  using ByLanguage = std::map<std::string, std::vector<std::string>>;

  // The returned reference points into the live controller, so it must not be used after
  // restartWorld(). A second load() in one test needs that restart first, or the earlier singleton
  // is still in place.
  const std::vector<QuestionItem>& load(SystemLanguage language, const std::vector<std::string>& jsons,
                                        const std::vector<std::string>& csvs, const ByLanguage& byLanguage = {}) {
    // Has to come before the scene is loaded, because the controller picks its banks during
    // creation.
    engine::DeviceInfo::setSystemLanguage(language);
    nlohmann::json controller = {{"type", "QuestionsController"}};
    // The keys must match the controller's field names letter for letter, including the odd
    // spelling of the second one.
    controller["fields"] = {{"questionsDataJsons", jsons}, {"germamDataFiles", csvs}};
    // Left out when empty, so the tests that pass no map also cover scenes without this field.
    if (!byLanguage.empty()) controller["fields"]["questionsDataJsonsByLanguage"] = byLanguage;
    nlohmann::json object = {{"name", "Questions"}};
    // json::array() guarantees a one-element list; bare braces around a single json value may be
    // taken as a plain copy of it.
    object["components"] = nlohmann::json::array({controller});
    nlohmann::json scene;
    scene["objects"] = nlohmann::json::array({object});
    world().LoadSceneFromJson(scene, "game");
    return QuestionsController::instance()->questions();
  }

  static std::vector<std::string> qids(const std::vector<QuestionItem>& questions) {
    std::vector<std::string> out;
    for (const auto& item : questions) out.push_back(item.QID);
    return out;
  }
};

TEST_F(QuestionsControllerTest, LoadsTheJsonBanksInListOrderWhenCreated) {
  // The repeated "1" and the empty id stay in the result: loading neither removes duplicates nor
  // drops questions without an id.
  const auto& questions = load(SystemLanguage::English, {"good/en_small", "bad/problems"}, {"good/de_small"});
  // Read in the creation step: no frame has run yet.
  EXPECT_EQ(qids(questions), (std::vector<std::string>{"en-1", "en-2", "en-3", "1", "1", "3", ""}));
  EXPECT_EQ(questions[1].Question, "Who wrote \"Hamlet\"?");
  // This message comes from the semicolon reader, so a count of zero shows that the German bank
  // was not touched.
  EXPECT_EQ(log.countContaining("### Start parsing"), 0u);
}

TEST_F(QuestionsControllerTest, GermanDevicesReadOnlyTheSemicolonBanks) {
  const auto& questions = load(SystemLanguage::German, {"good/en_small"}, {"good/de_small", "bad/problems.csv"});
  // The second bank starts again at 1000, so ids are not unique across semicolon banks.
  EXPECT_EQ(qids(questions), (std::vector<std::string>{"1000", "1001", "1002", "1000"}));
  EXPECT_EQ(questions[2].Question, "Wer schrieb \"Faust\"?");
  EXPECT_EQ(questions[2].CORRECT, "Goethe");
  EXPECT_EQ(questions[3].Question, "Eins?");
  EXPECT_TRUE(log.contains(LogLevel::Log, "### Start parsing de_small"));
  // The log shows the bare bank name: both the folder and the .csv ending given in the list are
  // gone.
  EXPECT_TRUE(log.contains(LogLevel::Log, "### Start parsing problems"));
  // A bad row costs just that row: it is reported with its line number and the offending value,
  // and the bank's usable question is still loaded.
  EXPECT_TRUE(
      log.contains(LogLevel::Warning, "### Skipped line 4 of problems: the correct answer number \"9\" is not 1 to 4"));
}

TEST_F(QuestionsControllerTest, ABrokenOrMissingBankIsReportedAndTheOthersStillLoad) {
  // The unusable banks stand before good ones, so stopping at the first failure would lose the
  // questions expected below.
  const auto& questions =
      load(SystemLanguage::French, {"bad/broken", "good/en_small", "no/such_bank", "bad/problems"}, {});
  EXPECT_EQ(qids(questions), (std::vector<std::string>{"en-1", "en-2", "en-3", "1", "1", "3", ""}));
  const auto errors = log.messages(LogLevel::Error);
  // Must abort on a mismatch, since the next checks index into the list.
  ASSERT_EQ(errors.size(), 2u);
  // rfind() with position 0 tests for a prefix, because the parser's own wording follows. A broken
  // bank is reported by bare name, a missing one by the full name from the list.
  EXPECT_EQ(errors[0].rfind("### Question bank broken skipped: not valid JSON at line 3, column 24", 0), 0u)
      << errors[0];
  EXPECT_EQ(errors[1], "### Question bank no/such_bank is missing");
}

TEST_F(QuestionsControllerTest, ALanguageWithItsOwnJsonBanksReadsThemInsteadOfTheDefaultList) {
  // "ukrainian" is in lower case on purpose, to exercise the name matching, and French is absent
  // so that it falls back to the default list.
  const ByLanguage byLanguage = {
      {"Russian", {"lang/ru_small"}}, {"ukrainian", {"lang/ru_small", "good/en_small"}}, {"German", {"lang/ru_small"}}};
  struct Case {
    SystemLanguage language;
    std::vector<std::string> qids;
  };
  const Case cases[] = {
      {SystemLanguage::Russian, {"ru-1", "ru-2"}},
      // Language names are matched without regard to case.
      {SystemLanguage::Ukrainian, {"ru-1", "ru-2", "en-1", "en-2", "en-3"}},
      {SystemLanguage::French, {"en-1", "en-2", "en-3"}},
      // German keeps its semicolon banks whatever JSON banks are listed for it.
      {SystemLanguage::German, {"1000", "1001", "1002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::ToString(c.language)));
    restartWorld();  // the bank is a singleton that outlives scene loads
    const auto& questions = load(c.language, {"good/en_small"}, {"good/de_small"}, byLanguage);
    EXPECT_EQ(qids(questions), c.qids);
  }
  restartWorld();
  const auto& russian = load(SystemLanguage::Russian, {"good/en_small"}, {}, byLanguage);
  // Cyrillic letters and guillemets must come through as the same UTF-8 bytes.
  EXPECT_EQ(russian[1].Question, "Кто написал «Гамлета»?");
}

TEST_F(QuestionsControllerTest, BanksListedForAnUnknownLanguageAreReportedAndTheDefaultListIsRead) {
  // An unknown language name must not stop the load: it earns a warning and the default list is
  // still read.
  const auto& questions = load(SystemLanguage::English, {"good/en_small"}, {}, {{"Klingon", {"lang/ru_small"}}});
  EXPECT_EQ(qids(questions), (std::vector<std::string>{"en-1", "en-2", "en-3"}));
  EXPECT_TRUE(
      log.contains(LogLevel::Warning, "### Question banks listed for an unknown language \"Klingon\" are never read"));
}

TEST_F(QuestionsControllerTest, ExposesTheBankPrefix) {
  // The prefix stops right after the "results" key, so a question array and a closing brace must
  // follow to make valid JSON.
  EXPECT_EQ(QuestionsController::jsonStart, "{\"response_code\":0,\"results\":");
  EXPECT_EQ(QuestionsController::jsonStart.size(), 29u);
}

}  // namespace
}  // namespace Velquiz
