/*
 * Turns the comma-separated table into translations by language and key. The text is first split
 * into records, which may span several file lines, then each record into cells; the header record
 * decides which language each later cell belongs to. Problems are collected with their line
 * numbers while reading goes on, and LoadTranslations logs them. The quote rules must agree
 * between the two splitting steps and with the writer, or cells shift into the wrong language.
 */
#include "game/localization/LocalizationSerializer.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/localization/ReplaceAll.h"

namespace NimbLocalization {
namespace {

// One line of the table: its text, line feeds inside enclosed cells already turned into \n,
// and the line of the file it starts on.
struct CsvRecord {
  std::string text;
  int line = 1;
};

// Holds at least one record, even for an empty text, so the header can be taken with front().
struct CsvRecords {
  std::vector<CsvRecord> records;
  std::optional<int> unclosedQuoteLine;  // where the quote that never closes was opened
};

CsvRecords SplitRecords(std::string_view text) {
  CsvRecords out;
  std::string current;
  int line = 1;
  int recordLine = 1;
  int quoteLine = 1;
  bool inQuotes = false;
  bool justClosed = false;  // the previous character closed a quote
  for (const char c : text) {
    if (c == LocalizationSerializer::ln) {
      inQuotes = !inQuotes;
      // A quote right after a closing one is a doubled quote inside the cell, not a new cell:
      // the cell is still the one opened before.
      if (inQuotes && !justClosed) quoteLine = line;
      justClosed = !inQuotes;
      current += c;
      continue;
    }
    justClosed = false;
    if (c == LocalizationSerializer::newline) {
      ++line;
      if (inQuotes) {
        // Written as backslash and n so that the record stays on one line; Unescape makes it a
        // line break again once the cells are split.
        current += "\\n";
      } else {
        out.records.push_back({std::exchange(current, {}), recordLine});
        recordLine = line;
      }
    } else {
      current += c;
    }
  }
  // The last line needs no line feed. After a final line feed this adds an empty record, which
  // ReadTranslations skips.
  out.records.push_back({std::move(current), recordLine});
  if (inQuotes) out.unclosedQuoteLine = quoteLine;
  return out;
}

std::string Unescape(std::string_view text) { return ReplaceAll(text, "\\n", "\n"); }

}  // namespace

// Gives "NimbLocalization/langs": the resource name goes without the extension that the authoring
// copy has.
std::string LocalizationSerializer::pathLangCsvResources() {
  return std::string(PATH_DIRECTORY_RESOURCE) + "/" + std::string(FILENAME_LANGS);
}

std::vector<std::string> LocalizationSerializer::LoadTranslationCsv() {
  const auto text = engine::Resources::loadText(pathLangCsvResources());
  if (!text) {
    engine::Log::error("Can't load langs.csv!");
    return {"", "", "\n"};
  }
  std::vector<std::string> lines;
  for (auto& record : SplitRecords(*text).records) lines.push_back(std::move(record.text));
  return lines;
}

Translations LocalizationSerializer::LoadTranslations() {
  const auto text = engine::Resources::loadText(pathLangCsvResources());
  if (!text) {
    engine::Log::error("Can't load langs.csv!");
    return {};
  }
  auto table = ReadTranslations(*text);
  for (const auto& problem : table.problems)
    engine::Log::warning("[Localization]: Line " + std::to_string(problem.line) + ": " + problem.message);
  // A member of a local is not moved implicitly, so without std::move the whole table would be
  // copied.
  return std::move(table.translations);
}

TranslationTable LocalizationSerializer::ReadTranslations(std::string_view text) {
  TranslationTable table;
  auto problem = [&table](int line, std::string message) { table.problems.push_back({line, std::move(message)}); };
  const auto split = SplitRecords(text);
  const auto& records = split.records;

  // Header: text column j belongs to the language its header cell names. A language named
  // twice keeps its first column; the other column's texts are dropped, so that the columns
  // after it still reach their own languages.
  const auto header = ReadCsvLine(records.front().text);
  const auto languages = HandleCsvFirstLine_(header);
  // Creates every language up front, which fixes the header order and keeps a language that has no
  // texts at all.
  for (const auto language : languages) table.translations[language];
  std::vector<std::optional<SystemLanguage>> columns;
  std::map<SystemLanguage, std::size_t> firstCell;
  for (std::size_t cell = 1; cell < header.size(); ++cell) {
    const SystemLanguage language = GetSystemLanguageFromString(header[cell]);
    // GetSystemLanguageFromString hides a failed parse behind Unknown, so the name is parsed again
    // to report it. Two different unrecognised names both become Unknown, and the second is then
    // treated as a repeat.
    if (!engine::ParseSystemLanguage(header[cell]))
      problem(records.front().line, "unknown language \"" + header[cell] + "\" in header cell " +
                                        std::to_string(cell + 1) + "; its texts belong to Unknown");
    const auto [first, isFirst] = firstCell.emplace(language, cell);
    if (isFirst) {
      columns.emplace_back(language);
    } else {
      // The empty slot keeps positions aligned. With the header ",English,English,Russian" the
      // line "key,a,b,c" gives "a" to English and "c" to Russian, and "b" is dropped.
      columns.emplace_back(std::nullopt);
      problem(records.front().line, "header cells " + std::to_string(first->second + 1) + " and " +
                                        std::to_string(cell + 1) + " both name " +
                                        std::string(engine::ToString(language)) + "; the texts under cell " +
                                        std::to_string(cell + 1) + " are ignored");
    }
  }

  std::map<std::string, int, std::less<>> keyLines;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const auto cells = ReadCsvLine(records[r].text);
    if (cells.empty()) continue;
    const std::string& key = cells.front();
    // A failed emplace keeps the first line number, so a third occurrence is also reported against
    // the first. The whole line is dropped, even texts for languages the first one lacked.
    if (const auto [earlier, isFirst] = keyLines.emplace(key, records[r].line); !isFirst) {
      problem(records[r].line,
              "key \"" + key + "\" repeats line " + std::to_string(earlier->second) + "; this line is ignored");
      continue;
    }
    const std::size_t texts = cells.size() - 1;
    if (texts > columns.size())
      problem(records[r].line, "key \"" + key + "\" has " + std::to_string(texts) + " texts but the header names " +
                                   std::to_string(columns.size()) + " languages; the extra texts are ignored");
    // Cell j belongs to columns[j - 1], as cell 0 is the key. A line with fewer texts than
    // languages leaves no entry for the rest, and lookups then fall back to the default language.
    for (std::size_t j = 1; j <= std::min(texts, columns.size()); ++j)
      if (const auto language = columns[j - 1]) table.translations[*language].emplace(key, Unescape(cells[j]));
  }

  // A carriage return stays part of the last cell of its line, which is never what the
  // author meant: say so once, for the first such line.
  const auto endsWithReturn = [](const CsvRecord& record) { return record.text.ends_with('\r'); };
  if (const auto first = std::find_if(records.begin(), records.end(), endsWithReturn); first != records.end()) {
    const auto count = std::count_if(records.begin(), records.end(), endsWithReturn);
    problem(first->line, "ends with a carriage return, which stays part of the last cell (" + std::to_string(count) +
                             " line(s) do so); lines must end with a line feed alone");
  }
  if (split.unclosedQuoteLine)
    problem(*split.unclosedQuoteLine,
            "a quoted cell opened on this line is never closed; the rest of the file "
            "reads as one line");

  // Problems were gathered by kind, not by position; the stable sort puts them in file order and
  // keeps the order of those on one line.
  std::stable_sort(table.problems.begin(), table.problems.end(),
                   [](const TranslationProblem& a, const TranslationProblem& b) { return a.line < b.line; });
  return table;
}

// Doubled quotes are swapped for a placeholder first, so that each quote left over opens or closes
// a cell. The line a,"x, ""y""" gives the cells a and x, "y", its inner comma kept because it
// stands between quotes.
std::vector<std::string> LocalizationSerializer::ReadCsvLine(std::string_view line) {
  const auto restoreQuotes = [](const std::string& cell) { return ReplaceAll(cell, tmpQuotesReplace, "\""); };
  const std::string text = ReplaceAll(line, "\"\"", tmpQuotesReplace);
  std::vector<std::string> cells;
  std::string cell;
  bool inQuotes = false;
  for (const char c : text) {
    if (c == ln) {
      inQuotes = !inQuotes;
    } else if (c == delim && !inQuotes) {
      cells.push_back(restoreQuotes(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  // An empty last cell is not added: "a,b," gives two cells, while "a,,b" gives three. A blank
  // line therefore gives none.
  if (!cell.empty()) cells.push_back(restoreQuotes(cell));
  return cells;
}

std::vector<SystemLanguage> LocalizationSerializer::HandleCsvFirstLine_(const std::vector<std::string>& cells) {
  std::vector<SystemLanguage> languages;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    const SystemLanguage language = GetSystemLanguageFromString(cells[i]);
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) languages.push_back(language);
  }
  return languages;
}

SystemLanguage LocalizationSerializer::GetSystemLanguageFromString(std::string_view name) {
  return engine::ParseSystemLanguage(name).value_or(SystemLanguage::Unknown);
}

}  // namespace NimbLocalization
