// The authoring half of LocalizationSerializer: writes a table in the format the reader takes.
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/AtomicFile.h"
#include "game/localization/LocalizationSerializer.h"
#include "game/localization/ReplaceAll.h"

namespace NimbLocalization {

// Collects the columns and keys first, then writes one row per key through CsvAdd and CsvNextLine,
// which append to the shared csv buffer.
std::string LocalizationSerializer::SerealizeToCsv(Translations& translations) {
  // Languages are written by name, so two codes with one name (codes outside the
  // enumeration all print as Unknown) share one column.
  std::vector<SystemLanguage> languages;
  std::set<std::string_view> names;
  for (const auto& [language, texts] : translations) {
    const auto name = engine::ToString(language);
    if (!names.insert(name).second) {
      engine::Log::warning("DUPLICATE LANG: " + std::string(name));
      continue;
    }
    languages.push_back(language);
  }
  std::vector<std::string> keys;
  std::set<std::string, std::less<>> seen;
  // Keys keep the order of first appearance: a and b in the first language, then b and c in the
  // second, give rows a, b, c.
  for (const auto& [language, texts] : translations)
    for (const auto& [key, text] : texts)
      if (seen.insert(key).second) keys.push_back(key);

  csv.clear();
  // The empty cell stands above the key column, so the header reads ",English,Russian".
  CsvAdd("");
  for (const auto language : languages) CsvAdd(engine::ToString(language));
  CsvNextLine();
  for (const auto& key : keys) {
    CsvAdd(key);
    for (const auto language : languages) {
      auto& texts = translations[language];
      // An existing text is left alone; afterwards the key is certain to be there, so the find
      // below cannot return null.
      texts.emplace(key, "");
      CsvAdd(*texts.find(key));
    }
    CsvNextLine();
  }
  CsvNextLine();
  SaveTranslation(csv);
  return csv;
}

// Inner quotes are doubled before the cell is enclosed, or the enclosing ones would be doubled
// too: a,"b" becomes "a,""b""".
void LocalizationSerializer::CsvAdd(std::string_view value) {
  std::string cell = ReplaceAll(value, std::string(1, ln), std::string(2, ln));
  if (cell.find(delim) != std::string::npos || cell.find(newline) != std::string::npos) cell = ln + cell + ln;
  csv += cell;
  csv += delim;
}

// Strips the separator after the last cell along with those of empty cells before it, so a key
// whose texts are all empty is written alone.
void LocalizationSerializer::CsvNextLine() {
  while (!csv.empty() && csv.back() == delim) csv.pop_back();
  csv += newline;
}

// The folder must exist before the write. A failure is only logged, and SerealizeToCsv still
// returns the text.
void LocalizationSerializer::SaveTranslation(std::string_view csvText) {
  CheckDirectory();
  std::string error;
  if (!engine::WriteFileAtomically(pathLangCsv(), csvText, &error))
    engine::Log::error("Can't save " + pathLangCsv().string() + ": " + error);
}

void LocalizationSerializer::CheckDirectory() {
  std::error_code ec;
  std::filesystem::create_directories(pathLangCsv().parent_path(), ec);
  if (ec) engine::Log::error("Can't create " + pathLangCsv().parent_path().string() + ": " + ec.message());
}

std::filesystem::path LocalizationSerializer::pathLangCsv() {
  std::string file(FILENAME_LANGS);
  file += FILENAME_LANGS_EXT;
  return engine::DeviceInfo::persistentDataPath() / PATH_RESOURCES / PATH_DIRECTORY_RESOURCE / file;
}

}  // namespace NimbLocalization
