/*
 * Checks the two question bank readers, one for JSON arrays and one for semicolon-separated lines,
 * and the text and difficulty helpers. Both readers return the questions together with a list of
 * problems, and the tests compare that list with what reaches the log. A broken JSON bank yields
 * one error and no questions, while a bad semicolon line costs that line alone. JSON also has a
 * faster one-pass reader that may decline a text; where it does answer, its result must equal that
 * of ReadJsonBank.
 */
#include "game/core/QuestionBankReaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/JsonBankFastReader.h"
#include "game/core/JsonBankScan.h"

namespace Velquiz::QuestionBankReaders {
namespace {

using engine::LogLevel;
using Severity = BankProblem::Severity;

std::array<std::string, 3> Wrong(const QuestionItem& item) { return item.incorrect_answers(); }

// ---- JSON banks ----

TEST(ReadJsonBank, ReadsQuestionsInFileOrder) {
  // The first letter of the "Сategory" key and member is the Cyrillic Es, not a Latin C. Typing it
  // in Latin gives another key, which the reader ignores.
  const auto result = ReadJsonBank("en_d1.json", R"([
    {"QID":"1","Сategory":"Geo","Difficulty":"1","Question":"Capital of France?","CORRECT":"Paris",
     "WrongAnswer1":"Rome","WrongAnswer2":"Berlin","WrongAnswer3":"Madrid"},
    {"QID":"2","Difficulty":"2","Question":"2+2?","CORRECT":"4","WrongAnswer1":"3","WrongAnswer2":"5",
     "WrongAnswer3":"22","Comment":"ignored"}
  ])");
  ASSERT_EQ(result.questions.size(), 2u);
  EXPECT_TRUE(result.problems.empty());
  const auto& first = result.questions[0];
  EXPECT_EQ(first.QID, "1");
  EXPECT_EQ(first.Сategory, "Geo");
  EXPECT_EQ(first.RankId(), 1);
  EXPECT_EQ(first.GetAnswers(), (std::array<std::string, 4>{"Paris", "Rome", "Berlin", "Madrid"}));
  EXPECT_EQ(result.questions[1].QID, "2");
  EXPECT_EQ(result.questions[1].Сategory, "");
}

TEST(ReadJsonBank, ReadsSpacedWrongAnswerKeys) {
  const auto result = ReadJsonBank(
      "b.json", R"([{"Question":"Q","CORRECT":"A","Wrong Answer1":"B","Wrong Answer2":"C","WrongAnswer3":"D"}])");
  ASSERT_EQ(result.questions.size(), 1u);
  EXPECT_EQ(Wrong(result.questions[0]), (std::array<std::string, 3>{"B", "C", "D"}));
}

TEST(ReadJsonBank, DecodesEntitiesInTextsButNotInQidAndDifficulty) {
  // Named, decimal and hexadecimal entities are covered: &#x41; is A and &#66; is B. "&#51;" would
  // be 3, but Difficulty keeps the raw text, as QID does.
  const auto result = ReadJsonBank("b.json", R"([{"QID":"a&amp;b","Difficulty":"&#51;","Сategory":"R&amp;D",
    "Question":"&quot;Tom &amp; Jerry&quot;?","CORRECT":"A&amp;B","WrongAnswer1":"C&amp;D",
    "WrongAnswer2":"caf&eacute;","WrongAnswer3":"&#x41;&#66;"}])");
  ASSERT_EQ(result.questions.size(), 1u);
  const auto& item = result.questions[0];
  EXPECT_EQ(item.QID, "a&amp;b");
  EXPECT_EQ(item.Difficulty, "&#51;");
  EXPECT_EQ(item.Сategory, "R&D");
  EXPECT_EQ(item.Question, "\"Tom & Jerry\"?");
  EXPECT_EQ(item.GetAnswers(), (std::array<std::string, 4>{"A&B", "C&D", "caf\xC3\xA9", "AB"}));
}

TEST(ReadJsonBank, LatinCategoryKeyDoesNotFillTheCategory) {
  const auto result = ReadJsonBank("b.json", R"([{"Category":"Latin","Question":"Q"}])");
  ASSERT_EQ(result.questions.size(), 1u);
  EXPECT_EQ(result.questions[0].Сategory, "");
}

TEST(ReadJsonBank, EmptyArrayIsAnEmptyBank) {
  const auto result = ReadJsonBank("b.json", " [ ]\n");
  EXPECT_TRUE(result.questions.empty());
  EXPECT_TRUE(result.problems.empty());
}

TEST(ReadJsonBank, ReadsPastAByteOrderMark) {
  // The three leading bytes are the UTF-8 byte order mark. It must be passed over before parsing
  // and not be reported as a problem.
  const auto result = ReadJsonBank("b.json", "\xEF\xBB\xBF[{\"QID\":\"1\",\"Question\":\"Q\"}]");
  ASSERT_EQ(result.questions.size(), 1u);
  EXPECT_EQ(result.questions[0].Question, "Q");
  EXPECT_TRUE(result.problems.empty());
}

TEST(ReadJsonBank, NumbersBeyondADoubleDoNotAbort) {
  // An unknown key is ignored whatever its value.
  const auto read = ReadJsonBank("b.json", R"([{"QID":"1","Question":"Q","Score":1e400}])");
  ASSERT_EQ(read.questions.size(), 1u);
  EXPECT_EQ(read.questions[0].QID, "1");

  engine::LogCapture log;
  // 1e400 is too large for a double. As an array element it makes the bank unusable, and that must
  // come back as a problem, not as an exception or abort.
  const auto skipped = ReadJsonBank("big.json", "[1e400]");
  EXPECT_TRUE(skipped.questions.empty());
  ASSERT_EQ(skipped.problems.size(), 1u);
  EXPECT_EQ(skipped.problems[0].severity, Severity::Error);
  EXPECT_EQ(log.messages(LogLevel::Error).size(), 1u);
}

// Texts where the one-pass reader must give exactly what the plain reader gives: the key
// repair on the whole text, escapes in keys, repeated keys, what may follow the array.
TEST(ReadJsonBank, OrdinaryBanksAreReadInOnePass) {
  if (!CanScanJsonBank()) GTEST_SKIP() << "this CPU lacks the one-pass reader's instructions";
  // The text mixes an entity, a spaced key and an oversized number in an unknown key, to show that
  // none of them makes the fast reader decline.
  const auto fast = ReadJsonBankFast(R"([{"QID":"1","Сategory":"Geo","Difficulty":"1","Question":"Q &amp; A",
    "CORRECT":"Paris","Wrong Answer1":"Rome","WrongAnswer2":"Berlin","WrongAnswer3":"Madrid","Score":1e400}])");
  ASSERT_TRUE(fast);
  ASSERT_EQ(fast->size(), 1u);
  EXPECT_EQ((*fast)[0].Сategory, "Geo");
  EXPECT_EQ((*fast)[0].Question, "Q & A");
  EXPECT_EQ((*fast)[0].GetAnswers(), (std::array<std::string, 4>{"Paris", "Rome", "Berlin", "Madrid"}));
}

struct SameAsPlain {
  const char* text;
  std::vector<std::array<std::string, 3>> expected;  // QID, Question, WrongAnswer1 per question
};

class ReadJsonBankLikePlainReader : public testing::TestWithParam<SameAsPlain> {};

TEST_P(ReadJsonBankLikePlainReader, ReadsWhatThePlainReaderReads) {
  const auto result = ReadJsonBank("b.json", GetParam().text);
  std::vector<std::array<std::string, 3>> got;
  for (const auto& item : result.questions) got.push_back({item.QID, item.Question, item.WrongAnswer1});
  EXPECT_EQ(got, GetParam().expected);
  // Whatever the one-pass reader answers, it is that same result.
  if (const auto fast = ReadJsonBankFast(GetParam().text)) {
    // Fatal, because the loop indexes both lists by the same i. An empty answer from the fast
    // reader skips this block: declining is allowed, disagreeing is not.
    ASSERT_EQ(fast->size(), result.questions.size());
    for (std::size_t i = 0; i < fast->size(); ++i) {
      EXPECT_EQ((*fast)[i].GetAnswers(), result.questions[i].GetAnswers());
      EXPECT_EQ((*fast)[i].QID, result.questions[i].QID);
      EXPECT_EQ((*fast)[i].Сategory, result.questions[i].Сategory);
      EXPECT_EQ((*fast)[i].Difficulty, result.questions[i].Difficulty);
      EXPECT_EQ((*fast)[i].Question, result.questions[i].Question);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadJsonBankLikePlainReader,
    testing::Values(
        SameAsPlain{R"([{"QID":"1","Question":"Q &amp; A","Wrong Answer1":"x"}])", {{"1", "Q & A", "x"}}},
        // The repair also meets texts that start with the words.
        SameAsPlain{R"([{"QID":"1","Question":"Wrong Answer?","WrongAnswer1":"x"}])", {{"1", "WrongAnswer?", "x"}}},
        SameAsPlain{R"([{"QID":"1","Question":"say \"Wrong Answer\"","WrongAnswer1":"x"}])",
                    {{"1", "say \"WrongAnswer\"", "x"}}},
        SameAsPlain{R"([{"QID":"1","Note":"\"Wrong Answer","WrongAnswer1":"x"}])", {{"1", "", "x"}}},
        SameAsPlain{R"([{"\u0051ID":"esc","Wrong\u0020Answer1":"no","WrongAnswer1":"yes"}])", {{"esc", "", "yes"}}},
        SameAsPlain{R"([{"QID":"first","QID":"last","Wrong Answer1":"a","WrongAnswer1":"b"}])", {{"last", "", "b"}}},
        SameAsPlain{R"([{"QID":"1","Question":"caf\u00e9 \ud83d\ude00"}])",
                    {{"1", "caf\xC3\xA9 \xF0\x9F\x98\x80", ""}}},
        SameAsPlain{"  [ {\"QID\":\"1\"} , {\"QID\":\"2\"} ]  \n", {{"1", "", ""}, {"2", "", ""}}},
        // The plain reader wraps the text in an object, which lets another member follow.
        SameAsPlain{R"([{"QID":"1"}], "extra": 2)", {{"1", "", ""}}}, SameAsPlain{R"([{"QID":"1"}] ])", {}},
        SameAsPlain{R"([{"QID":"1"}] [])", {}}, SameAsPlain{R"([{"QID":"1","Question":null}])", {}},
        SameAsPlain{R"([{"QID":"1","Extra":{"deep":[1,2,{"x":null}]}}])", {{"1", "", ""}}}));

struct BadBank {
  const char* text;
  std::size_t line;
  const char* reason;  // start of what follows "skipped: "
};

class ReadJsonBankFailure : public testing::TestWithParam<BadBank> {};

TEST_P(ReadJsonBankFailure, ReportsAnErrorNamingTheAssetAndReadsNothing) {
  engine::LogCapture log;
  const auto result = ReadJsonBank("en_d3.json", GetParam().text);
  EXPECT_TRUE(result.questions.empty());
  ASSERT_EQ(result.problems.size(), 1u);
  const auto& problem = result.problems[0];
  EXPECT_EQ(problem.severity, Severity::Error);
  EXPECT_EQ(problem.line, GetParam().line);
  // The message is compared up to the end of `reason`, since further parser detail may follow it.
  // The log must hold that same message once and no other error.
  const std::string head = std::string("### Question bank en_d3.json skipped: ") + GetParam().reason;
  EXPECT_EQ(problem.message.substr(0, head.size()), head) << problem.message;
  EXPECT_EQ(log.messages(LogLevel::Error), std::vector<std::string>{problem.message});
}

INSTANTIATE_TEST_SUITE_P(
    Banks, ReadJsonBankFailure,
    testing::Values(BadBank{"", 1, "not valid JSON at line 1, column 1: "},
                    BadBank{"[\n {\"QID\":\"1\"},\n {\"QID\":\"2\",}\n]", 3, "not valid JSON at line 3, column 13: "},
                    BadBank{"[{\"QID\":\"1\"}", 1, "not valid JSON at line 1, column 13: "},
                    BadBank{"[{\"Question\":\"bad \xFF byte\"}]", 1, "not valid JSON at line 1, column "},
                    BadBank{"{\"QID\":\"1\"}", 0, "the bank is not a JSON array of questions"},
                    BadBank{"[{\"QID\":\"1\"}, \"text\"]", 0, "question 2: question must be an object"},
                    BadBank{"[{\"QID\":\"1\",\"Difficulty\":3}]", 0, "question 1: Difficulty must be text"}));

// ---- Semicolon banks ----

constexpr const char* kHeader = "Frage;A1;A2;A3;A4;Richtig;Schwierigkeit\n";

TEST(ReadCsvBank, ReadsTheFirstDataLineAsQuestion1000) {
  engine::LogCapture log;
  // Answer number 2 picks A2, and the rest keep their order as wrong answers. Score 50 becomes
  // difficulty (100 - 50) / 10 = 5.
  const auto result = ReadCsvBank("de_bank1", std::string(kHeader) + "Q;A1;A2;A3;A4;2;50");
  ASSERT_EQ(result.questions.size(), 1u);
  const auto& item = result.questions[0];
  EXPECT_EQ(item.QID, "1000");
  EXPECT_EQ(item.Question, "Q");
  EXPECT_EQ(item.CORRECT, "A2");
  EXPECT_EQ(Wrong(item), (std::array<std::string, 3>{"A1", "A3", "A4"}));
  EXPECT_EQ(item.Difficulty, "5");
  EXPECT_EQ(item.Сategory, "");
  EXPECT_EQ(log.messages(), std::vector<std::string>{"### Start parsing de_bank1"});
}

TEST(ReadCsvBank, NeverReadsTheHeaderAndSkipsMalformedLinesSilently) {
  engine::LogCapture log;
  // Six fields, eight fields, an empty question, and a quoted semicolon, which still splits and so
  // makes eight fields: these are dropped without a warning. The first line is taken for the
  // header even though it looks like a question.
  const auto result = ReadCsvBank("de",
                                  "H;1;2;3;4;1;10\n"
                                  "\n"
                                  "six;a;b;c;d;1\n"
                                  "eight;a;b;c;d;1;10;x\n"
                                  ";a;b;c;d;1;10\n"
                                  "\"Semi;colon\";a;b;c;d;1;10\n"
                                  "\r\n"
                                  "First;a;b;c;d;1;10\r\n"
                                  "\n"
                                  "Second;a;b;c;d;4;0\n");
  ASSERT_EQ(result.questions.size(), 2u);
  EXPECT_EQ(result.questions[0].Question, "First");
  EXPECT_EQ(result.questions[0].QID, "1000");
  EXPECT_EQ(result.questions[0].Difficulty, "9");  // score "10\r": white space around the number is accepted
  EXPECT_EQ(result.questions[1].Question, "Second");
  // Numbers go to accepted questions: the skipped lines before and the blank line between leave no
  // gap.
  EXPECT_EQ(result.questions[1].QID, "1001");
  EXPECT_EQ(result.questions[1].CORRECT, "d");
  EXPECT_EQ(result.questions[1].Difficulty, "10");
  EXPECT_TRUE(log.messages(LogLevel::Warning).empty());
  std::vector<std::size_t> skipped;
  for (const auto& problem : result.problems) {
    EXPECT_EQ(problem.severity, Severity::Silent);
    skipped.push_back(problem.line);
  }
  EXPECT_EQ(skipped, (std::vector<std::size_t>{3, 4, 5, 6, 7}));
}

TEST(ReadCsvBank, NumbersEachAssetFromItsOwnStart) {
  const std::string text = std::string(kHeader) + "A;a;b;c;d;1;10\nB;a;b;c;d;1;10\n";
  EXPECT_EQ(ReadCsvBank("one", text).questions[1].QID, "1001");
  // A fresh call starts at 1000 again, so a QID is not unique across banks.
  EXPECT_EQ(ReadCsvBank("two", text).questions[0].QID, "1000");
}

TEST(ReadCsvBank, RemovesOnlyOneCopyOfARepeatedCorrectAnswer) {
  const auto result = ReadCsvBank("de", std::string(kHeader) + "Q;x;y;x;z;3;50");
  ASSERT_EQ(result.questions.size(), 1u);
  EXPECT_EQ(result.questions[0].CORRECT, "x");
  // x is both answer 1 and answer 3. The first copy is removed, not the one at position 3, which
  // leaves y, x, z instead of x, y, z.
  EXPECT_EQ(Wrong(result.questions[0]), (std::array<std::string, 3>{"y", "x", "z"}));
}

TEST(ReadCsvBank, NormalisesTextsButNotTheAnswerNumber) {
  const auto result =
      ReadCsvBank("de", std::string(kHeader) + " \"Wer sagt \"\"Hallo\"\"?\" ;\"A\";B;\"\"D\"\";E;1;\" 20 \"");
  ASSERT_EQ(result.questions.size(), 1u);
  const auto& item = result.questions[0];
  EXPECT_EQ(item.Question, "Wer sagt \"Hallo\"?");
  EXPECT_EQ(item.GetAnswers(), (std::array<std::string, 4>{"A", "B", "D", "E"}));
  // The quoted score is cleaned to 20, so (100 - 20) / 10 = 8.
  EXPECT_EQ(item.Difficulty, "8");

  engine::LogCapture log;
  // The same quotes around the answer number are not removed; "1" in quotes is no number, and the
  // line is skipped with a warning.
  EXPECT_TRUE(ReadCsvBank("de", std::string(kHeader) + "Q;a;b;c;d;\"1\";20").questions.empty());
  EXPECT_EQ(log.messages(LogLevel::Warning).size(), 1u);
}

struct BadLine {
  const char* line;
  const char* warning;
};

class ReadCsvBankWarning : public testing::TestWithParam<BadLine> {};

TEST_P(ReadCsvBankWarning, SkipsTheLineWithAWarningNamingAssetAndLine) {
  engine::LogCapture log;
  const auto result = ReadCsvBank(
      "de_bank2", std::string(kHeader) + "Good;a;b;c;d;1;10\n" + GetParam().line + "\nAfter;a;b;c;d;1;10\n");
  ASSERT_EQ(result.questions.size(), 2u);
  EXPECT_EQ(result.questions[1].Question, "After");
  EXPECT_EQ(result.questions[1].QID, "1001");
  EXPECT_EQ(log.messages(LogLevel::Warning), std::vector<std::string>{GetParam().warning});
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].severity, Severity::Warning);
  EXPECT_EQ(result.problems[0].line, 3u);
}

// 99999999999 has digits alone but lies beyond the 32-bit range, so it is reported like a text
// that is no number.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCsvBankWarning,
    testing::Values(
        BadLine{"Q;a;b;c;d;0;10", "### Skipped line 3 of de_bank2: the correct answer number \"0\" is not 1 to 4"},
        BadLine{"Q;a;b;c;d;5;10", "### Skipped line 3 of de_bank2: the correct answer number \"5\" is not 1 to 4"},
        BadLine{"Q;a;b;c;d;;10", "### Skipped line 3 of de_bank2: the correct answer number \"\" is not 1 to 4"},
        BadLine{"Q;a;b;c;d;two;10", "### Skipped line 3 of de_bank2: the correct answer number \"two\" is not 1 to 4"},
        BadLine{"Q;a;b;c;d;1;hard", "### Skipped line 3 of de_bank2: the difficulty score \"hard\" is not an integer"},
        BadLine{"Q;a;b;c;d;1;", "### Skipped line 3 of de_bank2: the difficulty score \"\" is not an integer"},
        BadLine{"Q;a;b;c;d;1;4.5", "### Skipped line 3 of de_bank2: the difficulty score \"4.5\" is not an integer"},
        BadLine{"Q;a;b;c;d;1;99999999999",
                "### Skipped line 3 of de_bank2: the difficulty score \"99999999999\" is not an integer"}));

struct NormalizeCase {
  const char* input;
  const char* expected;
};

class NormalizeStringTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeStringTest, Normalises) { EXPECT_EQ(NormalizeString(GetParam().input), GetParam().expected); }

// Spaces are trimmed, tabs are not; doubled quotes become single ones; quotes at the ends go when
// both ends have one. `"Say ""yes"""` loses the whole run of quotes at its end, so the one closing
// yes goes too, while `a ""b""` starts without a quote and keeps its last one.
INSTANTIATE_TEST_SUITE_P(Texts, NormalizeStringTest,
                         testing::Values(NormalizeCase{"\"Say \"\"yes\"\"\"", "Say \"yes"},
                                         NormalizeCase{"  plain  ", "plain"}, NormalizeCase{"\"quoted\"", "quoted"},
                                         NormalizeCase{"\"\"\"x\"\"\"", "x"}, NormalizeCase{" \"x\" ", "x"},
                                         NormalizeCase{"a \"\"b\"\"", "a \"b\""},
                                         NormalizeCase{"\"open only", "\"open only"},
                                         NormalizeCase{"\t\"tab\"", "\t\"tab\""}, NormalizeCase{"\"", ""},
                                         NormalizeCase{"\"\"", ""}, NormalizeCase{"   ", ""}, NormalizeCase{"", ""}));

TEST(ConvertDifficulty, DividesTheInvertedScoreTowardZero) {
  // The rule is (100 - score) / 10, cut toward zero: 91 gives 9 / 10 = 0, and 101 gives -1 / 10 =
  // 0 as well, not -1. For INT32_MIN the difference is 2147483748, past the 32-bit maximum, so it
  // must be computed in a wider type.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 10},
                                                         {1, 9},
                                                         {10, 9},
                                                         {11, 8},
                                                         {50, 5},
                                                         {90, 1},
                                                         {91, 0},
                                                         {100, 0},
                                                         {101, 0},
                                                         {110, -1},
                                                         {-5, 10},
                                                         {-10, 11},
                                                         {INT32_MIN, 214748374},
                                                         {INT32_MAX, -214748354}};
  for (const auto& [score, difficulty] : cases) EXPECT_EQ(ConvertDifficulty(score), difficulty) << score;
}

}  // namespace
}  // namespace Velquiz::QuestionBankReaders
