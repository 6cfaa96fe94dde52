/*
 * Runs the bank checker as a separate program on small fixture banks and holds its exit code and
 * printed report against expected text. Two tests compare a whole report, one looks for fragments,
 * and two parameterised suites run a table of arguments each, looking for one line or for one line
 * and the closing line. All of them go through RunChecker() and inherit the skip for builds
 * without the checker. Across the tables exit code 0 means no errors, 1 means at least one error
 * was reported, and 2 means the arguments could not be used.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/RunProgram.h"

namespace {

// The macro must expand to a string literal, since it is joined to the text after it at compile
// time. The path climbs out of the assets folder into the fixtures. Arguments such as "good" and
// the paths in the expected reports are relative to this folder, so moving or renaming a fixture
// means changing both.
const char* const kFixtures = VELQUIZ_SOURCE_ASSETS "/../tests/fixtures/banks";

using CheckerRun = tools_tests::ProgramRun;

// Runs the checker program in the fixture folder, so that the paths it prints are short.
CheckerRun RunChecker(const std::vector<std::string>& args) {
#ifdef VELQUIZ_BANK_CHECKER
  // The macro holds the checker's path and is set by the build; the same macro decides in SetUp()
  // whether the tests run at all, so the two conditions have to stay in step.
  return tools_tests::RunProgram(VELQUIZ_BANK_CHECKER, args, kFixtures);
#else
  (void)args;
  // Only lets the code compile without the checker. The fixture has skipped the test before its
  // body could call this, so the default result is never compared.
  return {};
#endif
}

// Base of every test here. The two parameterised fixtures derive from it without overriding
// SetUp(), which is how their cases are skipped too.
class BankChecker : public testing::Test {
 protected:
  void SetUp() override {
#ifndef VELQUIZ_BANK_CHECKER
    // Skipping in SetUp() keeps the test body from running, so a build without the checker shows
    // skipped tests rather than failed comparisons.
    GTEST_SKIP() << "bank_checker is not part of this build";
#endif
  }
};

// The full report is compared, so a change in wording, order, spacing or rounding fails here and
// the text must be updated with it. The figures can be checked by hand: the English bank has one
// question of difficulty 1 and two of difficulty 2, so "2: 50.0 %" means that one of those two has
// the longest right answer, and each category with one question of three shows 33.3 %. The last
// line adds up both languages, 3 + 3 = 6.
TEST_F(BankChecker, PassesCleanBanksAndCountsDisplayedCharacters) {
  // The fixtures hold answers of exactly 28 characters: one with umlauts (31 bytes), one
  // whose entities make it longer in the file; a README that is not a bank is skipped. The
  // two banks are two languages, each reported on its own; three questions are too few to
  // judge shares.
  const CheckerRun run = RunChecker({"good"});
  // Passes in spite of the note about en-3, which has no category: notes do not count as errors.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "good/de_small.csv: 3 questions\n"
            "good/en_small.json: 3 questions\n"
            "note: en (all banks): questions without a category: en-3\n"
            "== de: 3 questions in 1 bank\n"
            "  per difficulty: 1: 1; 2: 1; 3: 1;\n"
            "  categories: not applicable (semicolon banks have no category column)\n"
            "  numeric questions with the right value smallest or largest: 0 of 0 (0.0 %, 40-60 %, too few to judge)\n"
            "  right answer strictly the longest (at most 30 %): 1: 0.0 % (too few); 2: 0.0 % (too few); 3: 0.0 % (too "
            "few);\n"
            "  longest question: 40 characters (1000); longest answer: 28 (1001)\n"
            "  answers over 28 characters: 0; near-duplicate pairs: 0\n"
            "== en: 3 questions in 1 bank\n"
            "  per difficulty: 1: 1; 2: 2;\n"
            "  categories (2, at least 8, too few to judge): Geography 1 (33.3 %); Literature 1 (33.3 %); none 1;\n"
            "  entertainment and sport: 0 of 3 (0.0 %, 15-20 %, too few to judge)\n"
            "  numeric questions with the right value smallest or largest: 0 of 0 (0.0 %, 40-60 %, too few to judge)\n"
            "  right answer strictly the longest (at most 30 %): 1: 0.0 % (too few); 2: 50.0 % (too few);\n"
            "  longest question: 33 characters (en-3); longest answer: 28 (en-3)\n"
            "  answers over 28 characters: 0; near-duplicate pairs: 0\n"
            "6 questions in 2 banks: OK\n");
}

// One folder gathers many faults so that a single run shows every message and their order. Of the
// CSV bank one question remains after three bad lines, the JSON bank keeps all four of its faulty
// questions, and the broken file gives none: 1 + 4 + 0 = 5. Question 2 has the difficulty "x" and
// is counted under 0 beside question 3, hence "0: 2". The category line says "none 4" because it
// counts only the JSON questions.
TEST_F(BankChecker, ReportsEveryProblemOfBrokenBanks) {
  const CheckerRun run = RunChecker({"bad"});
  // The closing "14 errors" is the number of lines starting with "error:"; the two notes are left
  // out. Adding a fault to a fixture therefore changes both its own line and this total.
  EXPECT_EQ(run.exitCode, 1);
  // A QID used twice is an error in JSON banks too: the two questions would share one
  // show history. The 29-character answer is within the limit but above the ideal length.
  EXPECT_EQ(run.out,
            "bad/broken.json: 0 questions\n"
            "bad/problems.csv: 1 questions\n"
            "bad/problems.json: 4 questions\n"
            "error: bad/broken.json:3: ### Question bank bad/broken.json skipped: not valid JSON at line 3, column 24: "
            "syntax error while parsing object - unexpected string literal; expected '}'\n"
            "error: bad/problems.csv:3: the line has 6 fields instead of 7\n"
            "error: bad/problems.csv:4: ### Skipped line 4 of bad/problems.csv: the correct answer number \"9\" is not "
            "1 to 4\n"
            "error: bad/problems.csv:5: ### Skipped line 5 of bad/problems.csv: the difficulty score \"viel\" is not "
            "an integer\n"
            "error: bad/problems.json: question 1 (QID 1): answer \"paris\" repeats \"Paris\"\n"
            "error: bad/problems.json: question 2 (QID 1): WrongAnswer3 is empty\n"
            "error: bad/problems.json: question 2 (QID 1): Difficulty \"x\" is not a number\n"
            "error: bad/problems.json: question 3 (QID 3): difficulty 0 is outside 1-10 and never asked\n"
            "error: bad/problems.json: question 3 (QID 3): question is 141 characters long (at most 140)\n"
            "note: bad/problems.json: question 3 (QID 3): answer \"Abcdefghijklmnopqrstuvwxyz123\" is 29 characters "
            "long (ideally at most 28)\n"
            "error: bad/problems.json: question 4: QID is empty\n"
            "error: bad/problems.json: question 4: Question is empty\n"
            "error: bad/problems.json: question 4: difficulty 11 is outside 1-10 and never asked\n"
            "error: bad/problems.json: question 2 (QID 1): QID also used by bad/problems.json: question 1 (QID 1)\n"
            "error: bad/problems.json: question 2 (QID 1): duplicate question \"what is the CAPITAL of france?\", "
            "first in bad/problems.json: question 1 (QID 1)\n"
            "note: bad (all banks): questions without a category: 1, 1, 3, bad/problems.json: question 4\n"
            "== bad: 5 questions in 3 banks\n"
            "  per difficulty: 0: 2; 1: 1; 5: 1; 11: 1;\n"
            "  categories (0, at least 8, too few to judge): none 4;\n"
            "  entertainment and sport: 0 of 5 (0.0 %, 15-20 %, too few to judge)\n"
            "  numeric questions with the right value smallest or largest: 0 of 0 (0.0 %, 40-60 %, too few to judge)\n"
            "  right answer strictly the longest (at most 30 %): 0: 50.0 % (too few); 1: 0.0 % (too few); 5: 0.0 % "
            "(too few); 11: 0.0 % (too few);\n"
            "  longest question: 141 characters (3); longest answer: 29 (3)\n"
            "  answers over 28 characters: 1; near-duplicate pairs: 0\n"
            "5 questions in 3 banks: 14 errors\n");
}

// Covers input that is unusual rather than plainly wrong. The bank with the byte order mark and
// the one with the extra score each still give their question, while the huge number costs its
// bank all questions and is the reported error.
TEST_F(BankChecker, ReadsPastAByteOrderMarkAndSurvivesNumbersBeyondADouble) {
  const CheckerRun run = RunChecker({"odd"});
  // The report is streamed into the failure message, since an exit code alone would not tell which
  // bank caused it.
  EXPECT_EQ(run.exitCode, 1) << run.out;  // exited with its verdict rather than aborting
  // Only fragments are looked for here. The last one stops at "skipped: ", so the reason printed
  // after it is not pinned. Each missing fragment is reported on its own, because EXPECT_NE lets
  // the loop go on.
  for (const char* line :
       {"odd/bom.json: 1 questions\n", "odd/extra_score.json: 1 questions\n", "odd/huge_number.json: 0 questions\n",
        "error: odd/huge_number.json: ### Question bank odd/huge_number.json skipped: "})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// One run of the checker with its expected outcome. The table fills the fields by position, so
// their order here must match the braces there; an empty args list runs the checker without
// arguments.
struct Case {
  std::vector<std::string> args;
  // The cases expecting 2 leave the line empty, so for unusable arguments only the code is
  // checked, not the message.
  int exitCode;
  std::string line;  // a line the report must hold; empty when only the exit code matters
};

// The base already derives from testing::Test, so only the parameter interface is added;
// testing::TestWithParam would bring in a second Test base.
class BankCheckerOptions : public BankChecker, public testing::WithParamInterface<Case> {};

// Looks for the expected line anywhere in the report, so a case need not list the other messages
// its arguments cause.
TEST_P(BankCheckerOptions, ExitsAndReports) {
  const CheckerRun run = RunChecker(GetParam().args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out;
  if (!GetParam().line.empty()) {
    // The added newline pins the end of the line: "== xx: 6 questions in 2 banks" does not match
    // if more text follows on that line. The start is not pinned, so a case should give the line
    // from its beginning.
    EXPECT_NE(run.out.find(GetParam().line + "\n"), std::string::npos) << run.out;
  }
}

// The numbers follow from the "good" fixtures: German has one question at each of the difficulties
// 1, 2 and 3, English has one at 1, two at 2 and none at 3. A minimum of 1 over 1-3 thus passes
// for the German file and fails for the folder. Without --difficulties the range runs to 10, which
// is why difficulty 10 is reported. Totals are per language as well: 4 fails although the folder
// holds 6, while --language xx puts all 6 into one group. Limits are inclusive, so a minimum total
// of 3 passes with 3.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BankCheckerOptions,
    testing::Values(
        Case{{"--min-per-difficulty", "1", "--difficulties", "1-3", "good/de_small.csv"},
             0,
             "3 questions in 1 bank: OK"},
        Case{{"--min-per-difficulty", "2", "--difficulties", "1-3", "good"},
             1,
             "error: de (all banks): difficulty 3 has 1 questions (at least 2)"},
        Case{{"--min-per-difficulty", "1", "good"},
             1,
             "error: en (all banks): difficulty 10 has 0 questions (at least 1)"},
        // Counts are per language: English has no question of difficulty 3.
        Case{{"--min-per-difficulty", "1", "--difficulties", "1-3", "good"},
             1,
             "error: en (all banks): difficulty 3 has 0 questions (at least 1)"},
        Case{{"--min", "2=2", "--min", "1=1", "--difficulties", "1-3", "good/en_small.json"}, 0, ""},
        Case{{"--min", "1-2=2", "--difficulties", "1-2", "good/en_small.json"},
             1,
             "error: en (all banks): difficulty 1 has 1 questions (at least 2)"},
        Case{{"--min", "3", "good"}, 2, ""}, Case{{"--min", "2=x", "good"}, 2, ""},
        Case{{"--min-total", "3", "good"}, 0, ""},
        Case{{"--min-total", "4", "good"}, 1, "error: de (all banks): there are 3 questions (at least 4)"},
        Case{{"--language", "xx", "good"}, 0, "== xx: 6 questions in 2 banks"},
        Case{{"--max-answer-length", "27", "good/en_small.json"},
             1,
             "error: good/en_small.json: question 3 (QID en-3): answer \"Abcdefghijklmnopqrstuvwxyz12\" is 28 "
             "characters long (at most 27)"},
        Case{{"--difficulties", "2-3", "good/en_small.json"},
             1,
             "error: good/en_small.json: question 1 (QID en-1): difficulty 1 is outside 2-3 and never asked"},
        Case{{"good/en_small.json", "good/de_small.csv"}, 0, "6 questions in 2 banks: OK"},
        Case{{"good/README.txt"}, 1, "error: good/README.txt: not a bank: the name must end in .json or .csv"},
        Case{{"missing.json"}, 1, "error: missing.json: no such file or folder"}, Case{{}, 2, ""},
        Case{{"--difficulties", "5-1", "good"}, 2, ""}, Case{{"--min-total", "many", "good"}, 2, ""}));

// Each fixture under rules/ breaks one content rule (or, for the passing ones, none). `closing`
// is the report's last line, so that a fixture tripping a second rule fails too.
struct RuleCase {
  // Becomes the last part of the test's name through the lambda at the end of the table.
  // GoogleTest accepts only letters, digits and underscores there, and each name must be unique
  // within the suite.
  const char* name;
  // Shares are judged only from a minimum number of questions, so many cases pass --min-sample to
  // have a tiny fixture judged. With --min-sample 3 the three questions of rules/numeric/middle
  // give an error; without it the same folder is reported as too few to judge and passes.
  std::vector<std::string> args;
  // Can be a note or a statistics line as well as an error, which lets a passing case prove that
  // the checker really looked at the rule.
  std::string line;  // a line the report must hold; empty when only the closing matters
  // Given without its newline. It also decides the expected exit code, so it has to end in ": OK"
  // exactly for the runs that should pass. The count in it covers the whole run: two anchor cases
  // use the same arguments, each looks for a different error, and both expect "3 errors".
  std::string closing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RuleCase. Failures then show the case's name instead of the bytes of the struct.
void PrintTo(const RuleCase& rule, std::ostream* os) { *os << rule.name; }

// Separate from the options suite because its parameter is a RuleCase, whose closing line takes
// the place of a stated exit code.
class BankCheckerRules : public BankChecker, public testing::WithParamInterface<RuleCase> {};

// Checks three things from one run: the exit code, the line that shows the rule at work, and the
// closing line with its error count.
TEST_P(BankCheckerRules, FailOnlyOnTheirRule) {
  const CheckerRun run = RunChecker(GetParam().args);
  const std::string& closing = GetParam().closing;
  // "2 questions in 1 bank: OK" expects exit code 0, "2 questions in 1 bank: 1 error" expects 1.
  // The size test comes first because size() - 4 would wrap around for a shorter text and
  // compare() would then throw.
  const bool passes = closing.size() >= 4 && closing.compare(closing.size() - 4, 4, ": OK") == 0;
  EXPECT_EQ(run.exitCode, passes ? 0 : 1) << run.out;
  // A fixture that breaks no rule may have no line worth looking for, as with the known entities;
  // the closing line is still compared.
  if (!GetParam().line.empty()) {
    EXPECT_NE(run.out.find(GetParam().line + "\n"), std::string::npos) << run.out;
  }
  // Finds the newline before the last line. Starting at size - 2 steps over the report's final
  // newline: for "a\nb\n" the size is 4, the search begins at index 2 and finds index 1, so the
  // last line starts at 2. Reports shorter than two characters start at 0, which keeps the
  // subtraction from wrapping.
  const auto last = run.out.rfind('\n', run.out.size() >= 2 ? run.out.size() - 2 : 0);
  // With no earlier newline the whole report is taken as its last line, so an empty report fails
  // the comparison instead of throwing. Unlike the search above, this pins the line from start to
  // end.
  EXPECT_EQ(run.out.substr(last == std::string::npos ? 0 : last + 1), GetParam().closing + "\n") << run.out;
}

// Several cases sit at or just past a limit. Two of ten questions on entertainment and sport are
// 20.0 %, the upper limit, and pass; one of ten is 10.0 % and fails. One longest right answer in
// three is 33.3 %, above the 30 % allowed. A near-duplicate threshold of 1.01 is more than the 100
// % two questions can share, so the pair noted by default disappears. Where a closing line counts
// more errors than the case's own line shows, the same fixture breaks its rule more than once or
// another rule too, and the count has to follow any change to it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BankCheckerRules,
    testing::Values(
        RuleCase{
            "GermanFilesShareIds",
            {"rules/ids"},
            "error: rules/ids/de_two.csv: question 1 (QID 1000): QID also used by rules/ids/de_one.csv: question 1 "
            "(QID 1000)",
            "2 questions in 2 banks: 1 error"},
        RuleCase{"TextsEqualOnceFoldedAcrossFiles",
                 {"rules/duplicates"},
                 "error: rules/duplicates/en_two.json: question 1 (QID en-2): duplicate question \"which  drink is a "
                 "CAFE au lait\", first in rules/duplicates/en_one.json: question 1 (QID en-1)",
                 "2 questions in 2 banks: 1 error"},
        RuleCase{"NearDuplicatesAreOnlyNoted",
                 {"rules/near"},
                 "note: rules/near/en_bank.json: question 2 (QID en-2): near-duplicate (100 % of words shared) of "
                 "rules/near/en_bank.json: question 1 (QID en-1): \"Which city is the capital city of Australia?\" / "
                 "\"Which city is the capital of Australia?\"",
                 "2 questions in 1 bank: OK"},
        // Common words ("which", "is", "the", "world") are shared by every question; only the
        // two about rivers share enough to be noted.
        RuleCase{"NearDuplicatesAmongCommonWords",
                 {"rules/near-many"},
                 "  answers over 28 characters: 0; near-duplicate pairs: 1",
                 "5 questions in 1 bank: OK"},
        RuleCase{"NearDuplicatesBelowTheThreshold",
                 {"--near-duplicate", "1.01", "rules/near"},
                 "  answers over 28 characters: 0; near-duplicate pairs: 0",
                 "2 questions in 1 bank: OK"},
        RuleCase{"NumericRightValueAlwaysInTheMiddle",
                 {"--min-sample", "3", "rules/numeric/middle"},
                 "error: de (all banks): numeric questions: the right value is the smallest or largest in 0.0 % (at "
                 "least 40 %); right value in the middle: 1000, 1001, 1002",
                 "3 questions in 1 bank: 1 error"},
        RuleCase{"NumericRightValueAlwaysAtAnEnd",
                 {"--min-sample", "3", "rules/numeric/ends"},
                 "error: de (all banks): numeric questions: the right value is the smallest or largest in 100.0 % (at "
                 "most 60 %); right value at an end: 1000, 1001, 1002",
                 "3 questions in 1 bank: 1 error"},
        RuleCase{"NumericOnlyWithOneUnitForAllFour",
                 {"--min-sample", "3", "rules/numeric/units"},
                 "  numeric questions with the right value smallest or largest: 0 of 0 (0.0 %, 40-60 %, too few to "
                 "judge)",
                 "3 questions in 1 bank: OK"},
        // A number beyond a double's range is still a number, and the largest.
        RuleCase{"NumericBeyondADouble",
                 {"rules/numeric/huge"},
                 "  numeric questions with the right value smallest or largest: 1 of 1 (100.0 %, 40-60 %, too few to "
                 "judge)",
                 "1 questions in 1 bank: 1 error"},
        // "градуса" and "градусов" are one unit; "1st", "2nd", "3rd" and "4th" too.
        RuleCase{"NumericUnitsInflected",
                 {"rules/numeric/inflected/ru_bank.json"},
                 "  numeric questions with the right value smallest or largest: 1 of 1 (100.0 %, 40-60 %, too few to "
                 "judge)",
                 "1 questions in 1 bank: OK"},
        RuleCase{"NumericOrdinals",
                 {"rules/numeric/inflected/en_bank.json"},
                 "  numeric questions with the right value smallest or largest: 0 of 1 (0.0 %, 40-60 %, too few to "
                 "judge)",
                 "1 questions in 1 bank: OK"},
        RuleCase{"NumericTooFewToJudge",
                 {"rules/numeric/middle"},
                 "  numeric questions with the right value smallest or largest: 0 of 3 (0.0 %, 40-60 %, too few to "
                 "judge)",
                 "3 questions in 1 bank: OK"},
        RuleCase{"RightAnswerLongestTooOften",
                 {"--min-sample", "3", "rules/longest"},
                 "error: de (all banks): difficulty 1: the right answer is the longest in 33.3 % (at most 30 %): 1000",
                 "3 questions in 1 bank: 1 error"},
        RuleCase{"RightAnswerRepeatsAQuestionWord",
                 {"rules/words"},
                 "error: rules/words/ru_bank.json: question 1 (QID ru-1): right answer \"Бразилиа\" repeats "
                 "\"бразилиа\" of the question",
                 "3 questions in 3 banks: 3 errors"},
        RuleCase{"GermanCompoundAnswerRepeatsAWord",
                 {"rules/words/de_bank.csv"},
                 "error: rules/words/de_bank.csv: question 1 (QID 1000): right answer \"Adriatisches Meer\" repeats "
                 "\"meer\" of the question",
                 "1 questions in 1 bank: 1 error"},
        // A word all four answers share gives nothing away; one the right answer shares with only
        // some of the wrong ones still does.
        RuleCase{"WordSharedByEveryAnswer",
                 {"rules/words-shared"},
                 "error: rules/words-shared/de_bank.csv: question 2 (QID 1001): right answer \"Indischer Ozean\" "
                 "repeats \"ozean\" of the question",
                 "2 questions in 1 bank: 1 error"},
        RuleCase{"EnglishAnswerRepeatsAWord",
                 {"rules/words/en_bank.json"},
                 "error: rules/words/en_bank.json: question 1 (QID en-1): right answer \"The Indian Ocean\" repeats "
                 "\"ocean\" of the question",
                 "1 questions in 1 bank: 1 error"},
        RuleCase{"EightCategoriesWithEnoughEntertainmentAndSport",
                 {"--min-sample", "10", "rules/categories/ok"},
                 "  entertainment and sport (entertainment, sport): 2 of 10 (20.0 %, 15-20 %)",
                 "10 questions in 1 bank: OK"},
        RuleCase{"SevenCategories",
                 {"--min-sample", "10", "rules/categories/few"},
                 "error: en (all banks): 7 categories (at least 8)",
                 "10 questions in 1 bank: 1 error"},
        RuleCase{"TooLittleEntertainmentAndSport",
                 {"--min-sample", "10", "rules/categories/share"},
                 "error: en (all banks): entertainment and sport are 10.0 % (15 % to 20 %)",
                 "10 questions in 1 bank: 1 error"},
        RuleCase{"SemicolonBanksHaveNoCategories",
                 {"--min-sample", "1", "rules/ids/de_one.csv"},
                 "  categories: not applicable (semicolon banks have no category column)",
                 "1 questions in 1 bank: OK"},
        // 120 wide letters wrap into more lines than the button holds even at its smallest size.
        RuleCase{"AnswerThatDoesNotFitItsButton",
                 {"--assets", VELQUIZ_SOURCE_ASSETS, "--max-answer-length", "200", "rules/fit"},
                 "error: rules/fit/en_bank.json: question 1 (QID en-1): answer \"" + std::string(120, 'W') +
                     "\" does not fit its button at 1280x720 (the game would cut it short)",
                 "1 questions in 1 bank: 2 errors"},
        RuleCase{"TextsThatFitAreMeasured",
                 {"--assets", VELQUIZ_SOURCE_ASSETS, "rules/near"},
                 "  on the question screen at 540x960 1280x720, best fit shrinks questions down to 27.0 (en-1) and "
                 "answers down to 25.0 (en-1)",
                 "2 questions in 1 bank: OK"},
        RuleCase{"HtmlTag",
                 {"rules/html/en_tag.json"},
                 "error: rules/html/en_tag.json: question 1 (QID en-1): \"Who wrote <i>Hamlet</i>?\" holds an HTML tag",
                 "1 questions in 1 bank: 1 error"},
        RuleCase{"TagOnceDecoded",
                 {"rules/html/en_decoded_tag.json"},
                 "error: rules/html/en_decoded_tag.json: question 1 (QID en-5): \"Which tag makes text heavier: "
                 "&lt;b&gt;?\" shows an HTML tag once decoded",
                 "1 questions in 1 bank: 1 error"},
        RuleCase{"UnknownEntity",
                 {"rules/html/en_unknown.json"},
                 "error: rules/html/en_unknown.json: question 1 (QID en-2): \"Who wrote &bogus;Macbeth&bogus;?\" holds "
                 "the unknown entity \"&bogus;\"",
                 "1 questions in 1 bank: 1 error"},
        RuleCase{"EntityDecodedWithoutItsSemicolon",
                 {"rules/html/en_legacy.json"},
                 "error: rules/html/en_legacy.json: question 1 (QID en-3): \"What does the sign &copy mean?\" holds "
                 "\"&copy\", which the reader decodes as an entity (write &amp; for an ampersand)",
                 "1 questions in 1 bank: 1 error"},
        RuleCase{"KnownEntitiesAndPlainAmpersands", {"rules/html/en_fine.json"}, "", "1 questions in 1 bank: OK"},
        RuleCase{"EntityInASemicolonBank",
                 {"rules/html/de_bank.csv"},
                 "error: rules/html/de_bank.csv: question 1 (QID 1000): \"Wer schrieb &quot Faust?\" holds the HTML "
                 "entity \"&quot\", which this bank's reader shows as written",
                 "2 questions in 1 bank: 1 error"},
        RuleCase{"EveryAnchorInEveryLanguage",
                 {"--anchors", "rules/anchors/facts/anchors.json", "rules/anchors/banks/en_bank.json"},
                 "  anchors at their difficulty: 2 of 2",
                 "2 questions in 1 bank: OK"},
        RuleCase{"AnchorWithoutAQuestion",
                 {"--anchors", "rules/anchors/facts/anchors.json", "rules/anchors/banks"},
                 "error: rules/anchors/facts/anchors-de.json: anchors without a question: A002",
                 "4 questions in 2 banks: 1 error"},
        RuleCase{"AnchorAtAnotherDifficulty",
                 {"--anchors", "rules/anchors/facts/anchors.json", "--anchor-questions",
                  "rules/anchors/complete/anchors-de.json", "rules/anchors/banks"},
                 "error: rules/anchors/banks/de_bank.csv: question 2 (QID 1001): anchor A002 has difficulty 4 instead "
                 "of 2",
                 "4 questions in 2 banks: 1 error"},
        RuleCase{
            "AnchorTextNotInTheBank",
            {"--anchors", "rules/anchors/facts/anchors.json", "--anchor-questions",
             "rules/anchors/wrong/anchors-de.json", "rules/anchors/banks/de_bank.csv"},
            "error: rules/anchors/wrong/anchors-de.json: anchor A001: \"wie heißt die Hauptstadt von Österreich\" "
            "is not a question of the bank (it differs from rules/anchors/banks/de_bank.csv: question 1 (QID 1000) "
            "in case, spaces or punctuation)",
            "2 questions in 1 bank: 3 errors"},
        RuleCase{"AnchorNotAmongTheFacts",
                 {"--anchors", "rules/anchors/facts/anchors.json", "--anchor-questions",
                  "rules/anchors/wrong/anchors-de.json", "rules/anchors/banks/de_bank.csv"},
                 "error: rules/anchors/wrong/anchors-de.json: entry 3: anchor A003 is not one of the anchor facts",
                 "2 questions in 1 bank: 3 errors"},
        // English keeps the questions written beside the facts when its own list cannot be read.
        RuleCase{"UnreadableAnchorListIsAnError",
                 {"--anchors", "rules/anchors/facts/anchors.json", "--anchor-questions",
                  "rules/anchors/none/anchors-en.json", "rules/anchors/banks/en_bank.json"},
                 "  anchors at their difficulty: 2 of 2",
                 "2 questions in 1 bank: 1 error"},
        RuleCase{"AnchorFactsMissing",
                 {"--anchors", "rules/anchors/none.json", "rules/anchors/banks/en_bank.json"},
                 "error: rules/anchors/none.json: cannot read the file",
                 "2 questions in 1 bank: 1 error"}),
    [](const testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

}  // namespace
