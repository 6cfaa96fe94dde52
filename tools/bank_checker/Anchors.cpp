/*
 * Builds one set of anchors from a list of facts and from question lists, one list per language.
 * The facts are read first because they decide which ids exist, and the question lists are checked
 * against those ids. Lists from the facts' folder come before the given ones, and a later list
 * replaces the whole list of its language. Bad entries and lists are reported and passed over;
 * only unreadable facts stop the loading.
 */
#include "tools/bank_checker/Anchors.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/bank_checker/BankFiles.h"

namespace Velquiz::BankChecker {
namespace {

namespace fs = std::filesystem;

std::optional<nlohmann::json> ReadArray(const fs::path& path, std::vector<Finding>& errors) {
  const auto text = ReadWholeFile(path);
  if (!text) {
    errors.push_back({true, path.string(), "cannot read the file"});
    return std::nullopt;
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an array
  // either, so both cases end in the one message below.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_array()) {
    errors.push_back({true, path.string(), "not a JSON array"});
    return std::nullopt;
  }
  return json;
}

// A missing key and a value of another type both give an empty text, so callers need a single
// check for emptiness.
std::string Text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The questions of one language's list, by anchor id; nothing when the list cannot be read.
std::optional<std::map<std::string, std::string>> ReadQuestions(const fs::path& path,
                                                                const std::set<std::string>& known,
                                                                std::vector<Finding>& errors) {
  std::map<std::string, std::string> questions;
  const auto json = ReadArray(path, errors);
  if (!json) return std::nullopt;
  for (std::size_t i = 0; i < json->size(); ++i) {
    const auto& entry = (*json)[i];
    const std::string where = path.string() + ": entry " + std::to_string(i + 1);
    const std::string id = entry.is_object() ? Text(entry, "anchor") : std::string();
    const std::string question = entry.is_object() ? Text(entry, "question") : std::string();
    if (id.empty() || question.empty()) {
      errors.push_back({true, where, "needs the texts \"anchor\" and \"question\""});
    } else if (!known.count(id)) {
      errors.push_back({true, where, "anchor " + id + " is not one of the anchor facts"});
    } else if (!questions.try_emplace(id, question).second) {
      // try_emplace leaves the first question in place, so a repeated id is reported but changes
      // nothing.
      errors.push_back({true, where, "anchor " + id + " is listed twice"});
    }
  }
  return questions;
}

}  // namespace

std::optional<AnchorSet> LoadAnchors(const fs::path& facts, const std::vector<fs::path>& given,
                                     std::vector<Finding>& errors) {
  const auto json = ReadArray(facts, errors);
  if (!json) return std::nullopt;
  AnchorSet set;
  std::set<std::string> known;
  std::map<std::string, std::string> english;
  for (std::size_t i = 0; i < json->size(); ++i) {
    const auto& entry = (*json)[i];
    const std::string where = facts.string() + ": entry " + std::to_string(i + 1);
    // An entry that is not an object gets end() here and empty texts below, so the one check that
    // follows rejects it as well.
    const auto difficulty = entry.is_object() ? entry.find("difficulty") : entry.end();
    Anchor anchor;
    anchor.id = entry.is_object() ? Text(entry, "anchor") : std::string();
    anchor.fact = entry.is_object() ? Text(entry, "fact") : std::string();
    if (anchor.id.empty() || difficulty == entry.end() || !difficulty->is_number_integer()) {
      errors.push_back({true, where, "needs the text \"anchor\" and the integer \"difficulty\""});
      continue;
    }
    anchor.difficulty = difficulty->get<std::int32_t>();
    // The first entry of an id wins; a repeat adds neither an anchor nor an English question.
    if (!known.insert(anchor.id).second) {
      errors.push_back({true, where, "anchor " + anchor.id + " is listed twice"});
      continue;
    }
    // "en" is optional: without it the anchor still counts but has no English question from the
    // facts.
    if (const std::string en = Text(entry, "en"); !en.empty()) english[anchor.id] = en;
    set.anchors.push_back(std::move(anchor));
  }
  set.questions["en"] = std::move(english);
  set.sources["en"] = facts.string();

  // With an error code the iterator does not throw; on a failure the loop ends and the lists found
  // so far are used.
  std::error_code ec;
  std::vector<fs::path> lists;
  for (auto it = fs::directory_iterator(facts.parent_path().empty() ? "." : facts.parent_path(), ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // "anchors-" and ".json" take 13 characters, so a longer name has at least one for the
    // language. Other files of the folder are passed over silently, while a given list with a
    // wrong name is an error below.
    if (name.size() > 13 && name.rfind("anchors-", 0) == 0 && it->path().extension() == ".json")
      lists.push_back(it->path());
  }
  // The order of a directory listing is unspecified; sorting makes the order of the messages
  // repeatable.
  std::sort(lists.begin(), lists.end());
  lists.insert(lists.end(), given.begin(), given.end());  // later lists of a language replace earlier ones
  for (const auto& path : lists) {
    const std::string name = path.stem().string();
    if (name.rfind("anchors-", 0) != 0 || name.size() == 8) {
      errors.push_back({true, path.string(), "an anchor list is named anchors-<language>.json"});
      continue;
    }
    // The prefix "anchors-" has 8 characters, so the stem "anchors-de" gives "de".
    const std::string language = name.substr(8);
    // A list that cannot be read leaves the language's anchors unlisted (English keeps the
    // questions of the facts), which the check then reports.
    if (auto questions = ReadQuestions(path, known, errors)) {
      set.questions[language] = std::move(*questions);
      set.sources[language] = path.string();
    }
  }
  return set;
}

}  // namespace Velquiz::BankChecker
