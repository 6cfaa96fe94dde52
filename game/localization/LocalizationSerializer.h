#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/localization/Translations.h"

namespace NimbLocalization {

// Reads (and, for authoring, writes) the comma-separated translation table: a header line
// naming the languages, then one line per key with its text in each of them. Cells holding
// "," or a line feed are enclosed in double quotes; a double quote inside a cell is doubled;
// the two characters \n inside a text stand for a line break. Static, main thread only.
class LocalizationSerializer {
 public:
  static constexpr std::string_view PATH_RESOURCES = "Resources";
  static constexpr std::string_view PATH_DIRECTORY_RESOURCE = "NimbLocalization";
  static constexpr std::string_view FILENAME_LANGS = "langs";
  static constexpr std::string_view FILENAME_LANGS_EXT = ".csv";
  static constexpr char delim = ',';
  static constexpr char ln = '"';
  static constexpr char newline = '\n';
  static constexpr std::string_view tmpQuotesReplace = "#%quotes%";

  // The text being written by SerealizeToCsv.
  static inline std::string csv;

  // ---- reading
  // The shipped table. A missing asset logs "Can't load langs.csv!" and gives an empty table;
  // every problem of a broken one is logged as a warning with its line, and the rest loads.
  static Translations LoadTranslations();
  // The asset split into lines, line feeds inside enclosed cells kept as \n.
  static std::vector<std::string> LoadTranslationCsv();
  // The reader behind LoadTranslations, on any text: the table and its problems, no logging.
  static TranslationTable ReadTranslations(std::string_view text);

  // ---- writing (authoring)
  // Writes the table, completing `translations` in place with an empty text wherever a
  // language lacks a key, saves it to the authoring copy and returns it.
  static std::string SerealizeToCsv(Translations& translations);
  static void SaveTranslation(std::string_view csvText);
  static void CheckDirectory();

  static std::string pathLangCsvResources();

 private:
  // Data folder / Resources / NimbLocalization / langs.csv.
  static std::filesystem::path pathLangCsv();
  static std::vector<std::string> ReadCsvLine(std::string_view line);
  static std::vector<SystemLanguage> HandleCsvFirstLine_(const std::vector<std::string>& cells);
  static SystemLanguage GetSystemLanguageFromString(std::string_view name);
  static void CsvAdd(std::string_view value);
  static void CsvNextLine();
};

}  // namespace NimbLocalization
