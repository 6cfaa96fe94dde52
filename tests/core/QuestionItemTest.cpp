/*
 * Checks the question record by itself: how its difficulty text becomes a rank, how its answers
 * are handed out, and how it and the wrapped question bank are read from JSON. One sample record,
 * with a different text in each field, feeds the answer and round-trip tests, so two swapped
 * fields show up as a mismatch. RankId keeps its first result in _difficulty, so the order of
 * setting the text and asking for the rank matters throughout.
 */
#include "game/core/QuestionItem.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/Questions.h"

namespace Velquiz {
namespace {

QuestionItem Sample() {
  QuestionItem item;
  item.QID = "17";
  // The first letter of this member is the Cyrillic Es, not a Latin C; typed with a Latin C the
  // name does not compile.
  item.Сategory = "Science";
  item.Difficulty = std::string("4");
  item.Question = "Q?";
  item.CORRECT = "right";
  item.WrongAnswer1 = "w1";
  item.WrongAnswer2 = "w2";
  item.WrongAnswer3 = "w3";
  return item;
}

struct RankCase {
  const char* difficulty;
  std::int32_t rank;
};

class RankIdTest : public testing::TestWithParam<RankCase> {};

// A fresh item per row is needed, because a reused one would keep answering with the rank of its
// first text.
TEST_P(RankIdTest, ParsesDifficulty) {
  QuestionItem item;
  item.Difficulty = GetParam().difficulty;
  EXPECT_EQ(item.RankId(), GetParam().rank) << '"' << GetParam().difficulty << '"';
}

// Surrounding whitespace and one leading plus are accepted, and a minus gives a negative rank.
// Text that is not one whole number gives 0, as does 99999999999, which exceeds the 32-bit maximum
// of 2147483647.
INSTANTIATE_TEST_SUITE_P(Texts, RankIdTest,
                         testing::Values(RankCase{"5", 5}, RankCase{"10", 10}, RankCase{" 7\r\n", 7}, RankCase{"+3", 3},
                                         RankCase{"0", 0}, RankCase{"", 0}, RankCase{"abc", 0}, RankCase{"3.5", 0},
                                         RankCase{"4 5", 0}, RankCase{"+-3", 0}, RankCase{"99999999999", 0},
                                         RankCase{"-2", -2}));

// The cache starts at -1, meaning not parsed yet. After "6" has been parsed, changing the text to
// "2" leaves the rank at 6.
TEST(QuestionItem, RankIdIsParsedOnceAndCached) {
  QuestionItem item;
  EXPECT_EQ(item._difficulty, -1);
  item.Difficulty = "6";
  EXPECT_EQ(item.RankId(), 6);
  item.Difficulty = "2";
  EXPECT_EQ(item.RankId(), 6);

  QuestionItem unparsable;
  unparsable.Difficulty = "x";
  EXPECT_EQ(unparsable.RankId(), 0);
  unparsable.Difficulty = "8";
  EXPECT_EQ(unparsable.RankId(), 0);  // 0 is cached too
}

TEST(QuestionItem, AnswersPutTheCorrectOneFirstAndAreCopies) {
  const QuestionItem item = Sample();
  EXPECT_EQ(item.GetAnswers(), (std::array<std::string, 4>{"right", "w1", "w2", "w3"}));
  auto wrong = item.incorrect_answers();
  EXPECT_EQ(wrong, (std::array<std::string, 3>{"w1", "w2", "w3"}));
  wrong[0] = "changed";
  EXPECT_EQ(item.WrongAnswer1, "w1");
}

TEST(QuestionItem, JsonMapsExactKeysOnly) {
  // Two keys here look alike: the one holding "cyrillic" starts with the Cyrillic letter and is
  // the one read. The lower-case "correct" must not replace "A", and the incoming _difficulty of 9
  // must not fill the cache.
  const auto json = nlohmann::json::parse(R"({
    "QID": "5", "Difficulty": "3", "Question": "Q", "CORRECT": "A",
    "WrongAnswer1": "B", "WrongAnswer3": "D",
    "Сategory": "cyrillic", "Category": "latin", "correct": "lower", "_difficulty": 9, "extra": [1, 2]
  })");
  const auto item = json.get<QuestionItem>();
  EXPECT_EQ(item.QID, "5");
  EXPECT_EQ(item.Difficulty, "3");
  EXPECT_EQ(item.CORRECT, "A");
  EXPECT_EQ(item.Сategory, "cyrillic");
  EXPECT_EQ(item.WrongAnswer2, "");  // absent
  EXPECT_EQ(item.WrongAnswer3, "D");
  EXPECT_EQ(item._difficulty, -1);

  // The Latin spelling is no fallback even when it stands alone.
  const auto latinOnly = nlohmann::json::parse(R"({"Category": "latin"})").get<QuestionItem>();
  EXPECT_EQ(latinOnly.Сategory, "");
}

// A missing key leaves its default, but a present one must hold a string: numbers are not
// converted and null does not count as missing.
TEST(QuestionItem, JsonRejectsValuesThatAreNotText) {
  EXPECT_THROW(nlohmann::json::parse(R"({"Difficulty": 3})").get<QuestionItem>(), nlohmann::json::type_error);
  EXPECT_THROW(nlohmann::json::parse(R"({"QID": null})").get<QuestionItem>(), nlohmann::json::type_error);
  EXPECT_THROW(nlohmann::json::parse(R"(["Q"])").get<QuestionItem>(), nlohmann::json::type_error);
}

TEST(QuestionItem, JsonRoundTripWritesEveryFieldButTheCache) {
  QuestionItem item = Sample();
  // The quote needs escaping in JSON, and the two bytes are one Cyrillic letter in UTF-8, so the
  // trip covers both.
  item.Question = "Quote \" and \xD0\x96";
  (void)item.RankId();
  const nlohmann::json json = item;
  // Eight keys are the id, category, difficulty, question and four answers; the cache, filled by
  // the call above, stays out.
  EXPECT_EQ(json.size(), 8u);
  EXPECT_TRUE(json.contains("Сategory"));
  EXPECT_FALSE(json.contains("_difficulty"));

  const auto back = nlohmann::json::parse(json.dump()).get<QuestionItem>();
  EXPECT_EQ(back.GetAnswers(), item.GetAnswers());
  EXPECT_EQ(back.Question, item.Question);
  EXPECT_EQ(back.Сategory, item.Сategory);
  EXPECT_EQ(back.QID, item.QID);
  EXPECT_EQ(back.Difficulty, item.Difficulty);
  EXPECT_EQ(back._difficulty, -1);
}

TEST(Questions, JsonMapsTheWrappedBank) {
  const auto bank =
      nlohmann::json::parse(R"({"response_code":0,"results":[{"QID":"1"},{"QID":"2"}]})").get<Questions>();
  EXPECT_EQ(bank.response_code, 0);
  // Must stop the test on a wrong size, since the next line indexes the second element.
  ASSERT_EQ(bank.results.size(), 2u);
  EXPECT_EQ(bank.results[1].QID, "2");
  EXPECT_THROW(nlohmann::json::parse(R"({"results":{}})").get<Questions>(), nlohmann::json::type_error);
}

}  // namespace
}  // namespace Velquiz
