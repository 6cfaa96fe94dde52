/*
 * Feeds short CSV strings straight to LocalizationSerializer::ReadTranslations and checks the
 * table that comes back, so no asset file is involved. The header line assigns a language to each
 * column after the first, and later lines hold a key followed by its texts. The tests look at the
 * result through textOf and languagesOf, which separate a missing text from an empty one and keep
 * the table's own order. One parameterized suite varies a single text cell and another a single
 * header cell, while the plain tests cover line splitting, short lines and ordering.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/localization/LocalizationSerializer.h"

namespace {

using NimbLocalization::LocalizationSerializer;
using NimbLocalization::SystemLanguage;
using NimbLocalization::TranslationTable;

// Gives null both when the language has no column and when the key has no text in it. An empty
// text is a non-null pointer to "", so tests must check for null before comparing when that
// difference matters.
const std::string* textOf(const TranslationTable& table, SystemLanguage language, const std::string& key) {
  const auto* texts = table.translations.find(language);
  return texts ? texts->find(key) : nullptr;
}

// Copies the languages in iteration order without sorting, which lets a test compare them with the
// order of the header.
std::vector<SystemLanguage> languagesOf(const TranslationTable& table) {
  std::vector<SystemLanguage> out;
  for (const auto& [language, texts] : table.translations) out.push_back(language);
  return out;
}

struct CellCase {
  // Becomes the suffix of the generated test name, so it must be unique in the suite and made of
  // letters, digits and underscores.
  const char* name;
  const char* cells;  // what follows "key," on the line
  const char* english;
};

class TrickyCell : public testing::TestWithParam<CellCase> {};

TEST_P(TrickyCell, ReadsAsTheTextItEncodes) {
  // The cells go in raw, with no quoting added. For "Yes," the input is ",English", then
  // "key,Yes,", each ended by a line feed.
  const auto table = LocalizationSerializer::ReadTranslations(std::string(",English\nkey,") + GetParam().cells + "\n");
  const auto* text = textOf(table, SystemLanguage::English, "key");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, GetParam().english);
}

// Quotes work in two ways: a lone one opens or closes an enclosed stretch and vanishes, while a
// doubled one yields one quote. In """a""" the outer quotes enclose and each inner pair gives a
// quote, so the text is "a" with its quotes. By the same rule a cell of just two quotes reads as
// one quote, not as an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cells, TrickyCell,
    testing::Values(CellCase{"plain", "Yes", "Yes"},
                    CellCase{"enclosed_comma_and_doubled_quotes", R"("Hello, ""dear"" player")",
                             R"(Hello, "dear" player)"},
                    CellCase{"bare_last_cell_with_doubled_quotes", R"(say ""hi"" now)", R"(say "hi" now)"},
                    CellCase{"backslash_n_is_a_line_break", R"(one\ntwo)", "one\ntwo"},
                    CellCase{"line_feed_inside_enclosed_cell", "\"one\ntwo\"", "one\ntwo"},
                    CellCase{"enclosed_line_feed_and_comma", "\"a,\nb\"", "a,\nb"},
                    CellCase{"quotes_in_mid_cell_are_dropped", R"("ab"cd)", "abcd"},
                    CellCase{"quote_placeholder_reads_as_a_quote", "x#%quotes%y", "x\"y"},
                    CellCase{"empty_enclosed_cell_is_a_doubled_quote", R"("")", "\""},
                    CellCase{"tripled_quote_keeps_one", R"("""a""")", "\"a\""},
                    CellCase{"utf8_passes_unchanged", "Українська «мова» €", "Українська «мова» €"},
                    CellCase{"trailing_comma_adds_nothing", "Yes,", "Yes"}),
    [](const testing::TestParamInfo<CellCase>& p) { return std::string(p.param.name); });

// In "k,,ru" the cell between the commas is stored as an empty English text, while German lies
// past the end of the line and gets nothing. In "j,en," the comma opens a last cell that is empty,
// and that is dropped too, so Russian has no entry for j.
TEST(CsvReader, EmptyCellInsideALineIsAnEmptyTextAndATrailingOneIsNoText) {
  const auto table = LocalizationSerializer::ReadTranslations(",English,Russian,German\nk,,ru\nj,en,\n");
  ASSERT_NE(textOf(table, SystemLanguage::English, "k"), nullptr);
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "k"), "");
  EXPECT_EQ(*textOf(table, SystemLanguage::Russian, "k"), "ru");
  EXPECT_EQ(textOf(table, SystemLanguage::German, "k"), nullptr);
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "j"), "en");
  EXPECT_EQ(textOf(table, SystemLanguage::Russian, "j"), nullptr);
}

TEST(CsvReader, KeyOnlyAndEmptyLinesAddNothing) {
  // The line "lonely" has no comma, two blank lines follow, and the input ends without a line
  // feed. The last line must still be read, leaving k as the single entry.
  const auto table = LocalizationSerializer::ReadTranslations(",English\nlonely\n\n\nk,v");
  EXPECT_EQ(table.translations.find(SystemLanguage::English)->size(), 1u);
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "k"), "v");
  EXPECT_TRUE(table.problems.empty());
}

// German has the higher code (15 against 10) and b sorts after a, so a container ordered by code
// or by key would fail here.
TEST(CsvReader, KeysKeepFileOrderAndLanguagesHeaderOrder) {
  const auto table = LocalizationSerializer::ReadTranslations(",German,English\nb,1,2\na,3,4\n");
  EXPECT_EQ(languagesOf(table), (std::vector<SystemLanguage>{SystemLanguage::German, SystemLanguage::English}));
  std::vector<std::string> keys;
  for (const auto& [key, text] : *table.translations.find(SystemLanguage::German)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "a"), "4");
}

struct HeaderCase {
  const char* cell;
  SystemLanguage language;
};

class HeaderCell : public testing::TestWithParam<HeaderCase> {};

// Case is folded but spaces are not trimmed, so " Russian" matches nothing. A column with an
// unmatched name is not discarded: its texts are kept under Unknown.
TEST_P(HeaderCell, NamesItsLanguageIgnoringCaseOnly) {
  const auto table = LocalizationSerializer::ReadTranslations(std::string(",") + GetParam().cell + "\nk,v\n");
  EXPECT_EQ(languagesOf(table), std::vector<SystemLanguage>{GetParam().language});
  EXPECT_EQ(*textOf(table, GetParam().language, "k"), "v");
}

INSTANTIATE_TEST_SUITE_P(Names, HeaderCell,
                         testing::Values(HeaderCase{"English", SystemLanguage::English},
                                         HeaderCase{"russian", SystemLanguage::Russian},
                                         HeaderCase{"UKRAINIAN", SystemLanguage::Ukrainian},
                                         HeaderCase{"chinesesimplified", SystemLanguage::ChineseSimplified},
                                         HeaderCase{" Russian", SystemLanguage::Unknown},
                                         HeaderCase{"Deutsch", SystemLanguage::Unknown},
                                         HeaderCase{"Unknown", SystemLanguage::Unknown}));

TEST(CsvReader, FirstHeaderCellIsIgnored) {
  // The first cell stands above the keys, so even a valid language name there creates no column.
  const auto table = LocalizationSerializer::ReadTranslations("Russian,English\nk,v\n");
  EXPECT_EQ(languagesOf(table), std::vector<SystemLanguage>{SystemLanguage::English});
}

TEST(CsvReader, CarriageReturnsStayInTheLastCellOfTheirLine) {
  const auto table = LocalizationSerializer::ReadTranslations(",English,Russian\r\nk,en,ru\r\nj,only\r\n");
  // "Russian\r" names no language, so that column belongs to Unknown.
  EXPECT_EQ(languagesOf(table), (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Unknown}));
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "k"), "en");
  EXPECT_EQ(*textOf(table, SystemLanguage::Unknown, "k"), "ru\r");
  // The line for j stops after English, so English is its last cell and takes the carriage return,
  // although the same column is free of it for k.
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "j"), "only\r");
}

TEST(CsvReader, LinesSplitOnlyOutsideQuotes) {
  // The quoted cell spans three physical lines. The line for b proves that normal splitting
  // resumes once the quote is closed.
  const auto table = LocalizationSerializer::ReadTranslations(",English\na,\"x\ny\nz\"\nb,w\n");
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "a"), "x\ny\nz");
  EXPECT_EQ(*textOf(table, SystemLanguage::English, "b"), "w");
}

}  // namespace
