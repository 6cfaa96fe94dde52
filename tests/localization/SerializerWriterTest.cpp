/*
 * Checks the CSV text made from a translation table: its exact layout, the copy saved below the
 * data folder, and that reading it gives the table back. Writing also fills gaps in the table
 * passed in, so each test builds a fresh one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/localization/LocalizationSerializer.h"
#include "support/HeadlessWorld.h"

namespace {

using NimbLocalization::LocalizationSerializer;
using NimbLocalization::SystemLanguage;
using NimbLocalization::Translations;

class SerializerWriter : public testing_support::HeadlessWorldTest {
 protected:
  // Binary mode keeps line breaks as they were written, so the comparison is byte for byte. A file
  // that cannot be opened reads as an empty string.
  std::string savedCopy() const {
    std::ifstream in(dataFolder.path() / "Resources" / "NimbLocalization" / "langs.csv", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

Translations Sample() {
  Translations t;
  t[SystemLanguage::English]["button_yes"] = "Yes";
  t[SystemLanguage::English]["comma"] = "One, two";
  t[SystemLanguage::English]["quote"] = R"(Say "hi")";
  t[SystemLanguage::English]["lines"] = "one\ntwo";
  t[SystemLanguage::Russian]["button_yes"] = "Да";
  t[SystemLanguage::Russian]["russian_only"] = "Только";
  return t;
}

TEST_F(SerializerWriter, WritesTheFormatTheReaderTakesAndSavesTheAuthoringCopy) {
  auto translations = Sample();
  const std::string csv = LocalizationSerializer::SerealizeToCsv(translations);
  // Texts with a comma or a line break are wrapped in quotes; inner quotes are doubled even
  // without wrapping. Empty cells at the end of a row are dropped, as in the comma row, but
  // russian_only keeps its empty English cell so that the Russian text stays in its column.
  EXPECT_EQ(csv,
            ",English,Russian\n"
            "button_yes,Yes,Да\n"
            "comma,\"One, two\"\n"
            "quote,Say \"\"hi\"\"\n"
            "lines,\"one\ntwo\"\n"
            "russian_only,,Только\n"
            "\n");
  EXPECT_EQ(savedCopy(), csv);
}

TEST_F(SerializerWriter, CompletesTheTableInPlaceAndReadsBackEqual) {
  auto translations = Sample();
  const std::string csv = LocalizationSerializer::SerealizeToCsv(translations);
  EXPECT_EQ(*translations[SystemLanguage::English].find("russian_only"), "");
  EXPECT_EQ(*translations[SystemLanguage::Russian].find("comma"), "");
  const auto read = LocalizationSerializer::ReadTranslations(csv);
  EXPECT_TRUE(read.problems.empty());
  // Trailing empty texts are not written, so they do not come back.
  auto expected = Sample();
  expected[SystemLanguage::English]["russian_only"] = "";
  EXPECT_EQ(read.translations, expected);
}

TEST_F(SerializerWriter, CodesSharingANameShareOneColumn) {
  Translations translations;
  // Unknown and 57 have the same name, so the first column is kept with "a", and "b" is left out
  // with a warning.
  translations[SystemLanguage::Unknown]["k"] = std::string("a");
  translations[static_cast<SystemLanguage>(57)]["k"] = std::string("b");
  EXPECT_EQ(LocalizationSerializer::SerealizeToCsv(translations), ",Unknown\nk,a\n\n");
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "DUPLICATE LANG: Unknown"));
}

}  // namespace
