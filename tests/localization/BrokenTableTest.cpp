/*
 * Feeds faulty language tables to the localization code and checks that the readable texts still
 * load while each fault is reported with its line in the file. The tests supply the CSV through
 * putTable, look texts up through LocalizationController and compare the captured warnings. Some
 * ask LocalizationSerializer directly, to see the problem list or the parsed table without the
 * controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/localization/LocalizationController.h"
#include "game/localization/LocalizationSerializer.h"
#include "localization/LocalizationFixture.h"

namespace {

using engine::LogLevel;
using NimbLocalization::LocalizationController;
using NimbLocalization::LocalizationSerializer;
using NimbLocalization::SystemLanguage;

class BrokenTable : public localization_test::LocalizationTest {
 protected:
  std::string text(const char* key, SystemLanguage language) {
    return LocalizationController::GetLocalizedString(key, language);
  }
  std::vector<std::string> warnings() const { return log.messages(LogLevel::Warning); }
};

TEST_F(BrokenTable, RepeatedKeyKeepsTheFirstLineAndNamesBoth) {
  putTable(",English,Russian\nyes,Yes,Да\nno,No,Нет\nyes,Yep,Ага\nlater,Later,Позже\n");
  EXPECT_EQ(text("yes", SystemLanguage::English), "Yes");
  EXPECT_EQ(text("yes", SystemLanguage::Russian), "Да");
  EXPECT_EQ(text("later", SystemLanguage::Russian), "Позже");
  EXPECT_EQ(warnings(),
            std::vector<std::string>{"[Localization]: Line 4: key \"yes\" repeats line 2; this line is ignored"});
}

TEST_F(BrokenTable, ExtraCellsAreDroppedAndTheOnesThatFitLoad) {
  // The row has four texts for two languages, so the last two are dropped and the row itself
  // stays.
  putTable(",English,Russian\nyes,Yes,Да,Ja,Так\nno,No,Нет\n");
  EXPECT_EQ(text("yes", SystemLanguage::English), "Yes");
  EXPECT_EQ(text("yes", SystemLanguage::Russian), "Да");
  EXPECT_EQ(text("no", SystemLanguage::Russian), "Нет");
  EXPECT_EQ(warnings(), std::vector<std::string>{"[Localization]: Line 2: key \"yes\" has 4 texts but the header "
                                                 "names 2 languages; the extra texts are ignored"});
}

TEST_F(BrokenTable, LanguageNamedTwiceKeepsItsFirstColumnAndLaterColumnsStayInPlace) {
  // The empty key cell counts as header cell 1, which puts the two English columns at 2 and 4;
  // names match without regard to case. German must still read the fifth cell, so the ignored
  // column keeps its place.
  putTable(",English,Russian,english,German\nyes,Yes,Да,Yep,Ja\n");
  EXPECT_EQ(text("yes", SystemLanguage::English), "Yes");
  EXPECT_EQ(text("yes", SystemLanguage::Russian), "Да");
  EXPECT_EQ(text("yes", SystemLanguage::German), "Ja");
  EXPECT_EQ(warnings(), std::vector<std::string>{"[Localization]: Line 1: header cells 2 and 4 both name English; "
                                                 "the texts under cell 4 are ignored"});
}

TEST_F(BrokenTable, LineNumbersCountTheFileLinesOfMultiLineCells) {
  putTable(",English\nintro,\"first\nsecond\nthird\"\nintro,again\n");
  EXPECT_EQ(text("intro", SystemLanguage::English), "first\nsecond\nthird");
  EXPECT_EQ(log.countContaining("Line 5: key \"intro\" repeats line 2"), 1u);
}

TEST_F(BrokenTable, QuoteThatNeverClosesIsReportedWhereItOpens) {
  // An open quote swallows the rest of the file, line breaks included, so only the line where it
  // opened helps to find it.
  putTable(",English\nyes,Yes\nbad,\"open\nno,No\n");
  EXPECT_EQ(text("yes", SystemLanguage::English), "Yes");
  EXPECT_EQ(log.countContaining("Line 3: a quoted cell opened on this line is never closed"), 1u);
}

TEST_F(BrokenTable, QuoteThatNeverClosesIsReportedWhereItOpensNotAtADoubledQuoteInside) {
  putTable(",English\nyes,Yes\nbad,\"open\nsays \"\"hi\"\" here\nno,No\n");
  EXPECT_EQ(text("yes", SystemLanguage::English), "Yes");
  EXPECT_EQ(log.countContaining("Line 3: a quoted cell opened on this line is never closed"), 1u);
  EXPECT_EQ(log.countContaining("Line 4:"), 0u);
}

TEST_F(BrokenTable, CarriageReturnLineEndsAreReportedOnce) {
  // Lines split at the line feed alone, so the header names "English\r", which matches no
  // language, and its texts go to Unknown with their own carriage return. All three lines share a
  // single warning that gives their count.
  putTable(",English\r\nyes,Yes\r\nno,No\r\n");
  EXPECT_EQ(text("yes", SystemLanguage::Unknown), "Yes\r");
  EXPECT_EQ(warnings(), (std::vector<std::string>{"[Localization]: Line 1: unknown language \"English\r\" in "
                                                  "header cell 2; its texts belong to Unknown",
                                                  "[Localization]: Line 1: ends with a carriage return, which stays "
                                                  "part of the last cell (3 line(s) do so); lines must end with a "
                                                  "line feed alone"}));
}

TEST_F(BrokenTable, EveryProblemIsLoggedInLineOrder) {
  putTable(",English,Klingon,English\na,1,2,3,4\nb,1\na,5\n");
  const auto table = LocalizationSerializer::ReadTranslations(",English,Klingon,English\na,1,2,3,4\nb,1\na,5\n");
  std::vector<int> lines;
  for (const auto& problem : table.problems) lines.push_back(problem.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 1, 2, 4}));
  LocalizationController::Load();
  EXPECT_EQ(warnings().size(), 4u);
  // The second text stands under Klingon, and the texts of an unknown language are kept under
  // Unknown.
  EXPECT_EQ(text("a", SystemLanguage::Unknown), "2");
}

TEST_F(BrokenTable, MissingTableIsAnErrorAndEveryLookupIsEmpty) {
  // No Load comes first, so the lookup itself tries to read the table. The error appears once
  // although two lookups are made.
  EXPECT_EQ(text("yes", SystemLanguage::English), "");
  EXPECT_FALSE(LocalizationController::IsExist("yes", SystemLanguage::English));
  EXPECT_EQ(log.messages(LogLevel::Error), std::vector<std::string>{"Can't load langs.csv!"});
  EXPECT_EQ(LocalizationSerializer::LoadTranslationCsv(), (std::vector<std::string>{"", "", "\n"}));
}

TEST_F(BrokenTable, EmptyOrHeaderlessFilesLoadAnEmptyTable) {
  // The last case has a key but no language column, so there is nowhere to put a text and the
  // table stays empty.
  for (const char* csv : {"", "\n\n", ",\n", ",\nyes\n"}) {
    const auto table = LocalizationSerializer::ReadTranslations(csv);
    EXPECT_TRUE(table.translations.empty()) << csv;
  }
}

}  // namespace
