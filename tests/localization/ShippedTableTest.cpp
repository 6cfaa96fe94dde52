/*
 * Checks the real localization assets of the game instead of ones written by the test. The fixture
 * points the resources back at the normal root and loads the translations, and the tests compare
 * them with the shipped languages, the keys used by the game and the keys listed in the
 * documentation. Load problems show up through the captured log. Adding a key or a language to the
 * table means updating the matching list here or in the documentation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/localization/LanguageController.h"
#include "game/localization/LocalizationSerializer.h"
#include "support/HeadlessWorld.h"

namespace {

using NimbLocalization::LanguageController;
using NimbLocalization::LocalizationSerializer;
using NimbLocalization::SystemLanguage;
using NimbLocalization::Translations;

// The order counts: it is compared element by element with the table's columns and with the
// enabled list.
const std::vector<SystemLanguage> Shipped{SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::German,
                                          SystemLanguage::Ukrainian};

// Keys the game code names itself.
const std::vector<std::string> GameKeys{
    "endgame_header_lose", "endgame_header_win", "leavegame_header_zero", "leavegame_header_take", "button_yes",
    "button_take",         "savant_phrase_1",    "savant_phrase_2",       "savant_phrase_3",       "savant_phrase_4"};

// The keys listed in docs/localization-keys.md: first cell of each table row, in backticks.
std::vector<std::string> DocumentedKeys() {
  // The path starts from the parent of the resources root, so the root must already be the normal
  // one; the fixture's constructor sees to that. A file that cannot be opened gives an empty list,
  // which the calling test rejects.
  std::ifstream in(engine::Resources::root().parent_path() / "docs" / "localization-keys.md");
  std::vector<std::string> keys;
  // A row starting with "| `button_yes` |" gives button_yes. Titles and separator rows do not
  // match, and neither does a key with capital letters.
  const std::regex row(R"(^\| `([a-z0-9_]+)` \|)");
  for (std::string line; std::getline(in, line);)
    if (std::smatch m; std::regex_search(line, m, row)) keys.push_back(m[1]);
  return keys;
}

// A multiset ignores order but counts repeats. A translation may turn "{0} {1}" into "{1} {0}",
// but dropping one or using it twice makes the sets differ.
std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> out;
  const std::regex placeholder(R"(\{[^}]*\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

class ShippedTable : public testing_support::HeadlessWorldTest {
 protected:
  ShippedTable() {
    // The root must be reset before loading, because LoadTranslations reads from whatever root is
    // set at that moment.
    engine::Resources::resetRoot();
    translations = LocalizationSerializer::LoadTranslations();
  }
  const std::string* text(SystemLanguage language, const std::string& key) const {
    const auto* texts = translations.find(language);
    return texts ? texts->find(key) : nullptr;
  }
  Translations translations;
};

TEST_F(ShippedTable, LoadsWithoutAnyWarningInTheFourShippedLanguages) {
  EXPECT_TRUE(log.messages(engine::LogLevel::Warning).empty());
  EXPECT_TRUE(log.messages(engine::LogLevel::Error).empty());
  std::vector<SystemLanguage> languages;
  for (const auto& [language, texts] : translations) languages.push_back(language);
  EXPECT_EQ(languages, Shipped);
}

TEST_F(ShippedTable, EveryKeyHasATextInEveryLanguageWithTheSamePlaceholders) {
  const auto& english = *translations.find(SystemLanguage::English);
  ASSERT_FALSE(english.empty());
  for (const auto language : Shipped) {
    // Equal sizes, together with the loop below finding each English key, mean that the language
    // has exactly the same keys and no extra ones.
    EXPECT_EQ(translations.find(language)->size(), english.size()) << engine::ToString(language);
    for (const auto& [key, englishText] : english) {
      const auto* translated = text(language, key);
      ASSERT_NE(translated, nullptr) << key << " in " << engine::ToString(language);
      EXPECT_FALSE(translated->empty()) << key << " in " << engine::ToString(language);
      EXPECT_EQ(Placeholders(*translated), Placeholders(englishText)) << key << " in " << engine::ToString(language);
    }
  }
}

TEST_F(ShippedTable, HoldsTheGameKeysAndExactlyTheDocumentedKeys) {
  const auto documented = DocumentedKeys();
  ASSERT_FALSE(documented.empty());
  std::vector<std::string> inTable;
  for (const auto& [key, englishText] : *translations.find(SystemLanguage::English)) inTable.push_back(key);
  // Both sides are ordered lists, so the documentation rows must follow the order of the table as
  // well as name the same keys.
  EXPECT_EQ(inTable, documented);
  for (const auto& key : GameKeys) EXPECT_NE(text(SystemLanguage::English, key), nullptr) << key;
}

// The three amount texts need both {0} and {1} exactly once, while the text for zero must have no
// placeholder. The English texts suffice here because another test holds the other languages to
// the same placeholders.
TEST_F(ShippedTable, AmountTextsTakeTheCurrencyAndTheAmount) {
  for (const char* key : {"endgame_header_lose", "endgame_header_win", "leavegame_header_take"})
    EXPECT_EQ(Placeholders(*text(SystemLanguage::English, key)), (std::multiset<std::string>{"{0}", "{1}"})) << key;
  EXPECT_TRUE(Placeholders(*text(SystemLanguage::English, "leavegame_header_zero")).empty());
}

TEST_F(ShippedTable, OffersEnglishRussianGermanUkrainianWithEnglishAsDefault) {
  // The enabled list must match the table's languages in the same order, so that no language is
  // offered without texts.
  EXPECT_EQ(LanguageController::languagesEnabled(), Shipped);
  EXPECT_EQ(LanguageController::languageDefault(), SystemLanguage::English);
  EXPECT_TRUE(log.messages(engine::LogLevel::Warning).empty());
}

}  // namespace
