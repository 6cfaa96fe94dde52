#pragma once

// A large JSON question bank made up at benchmark start, and a temporary folder to put it
// in, so that no bank of that size lives in the repository.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace bench_support {

inline constexpr int kBankQuestions = 100'000;

// `count` questions in the shipped banks' form: QIDs "gen-000000" on, difficulties 1 to 10
// in random order, one in eight written with the "Wrong Answer" keys and one in four with
// HTML character references in its texts. The same text on every run.
inline std::string GenerateJsonBank(int count) {
  static const char* const categories[] = {"science", "history", "geography", "music", "sport", "nature"};
  static const char* const entities[] = {"&quot;", "&#039;", "&amp;", "&eacute;", "&#x2019;"};
  std::mt19937 rng(0x5EED);
  auto bank = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i) {
    char qid[16];
    std::snprintf(qid, sizeof qid, "gen-%06d", i);
    const std::string entity = rng() % 4 == 0 ? entities[rng() % std::size(entities)] : "";
    const bool spacedKeys = rng() % 8 == 0;
    nlohmann::ordered_json item;
    item["QID"] = qid;
    item["Сategory"] = categories[rng() % std::size(categories)];
    item["Difficulty"] = std::to_string(1 + rng() % 10);
    item["Question"] = "Which of these answers belongs to generated question " + std::to_string(i) + entity + "?";
    item["CORRECT"] = "Right answer " + std::to_string(rng() % 1000) + entity;
    for (int w = 1; w <= 3; ++w)
      item[(spacedKeys ? "Wrong Answer" : "WrongAnswer") + std::to_string(w)] =
          "Wrong answer " + std::to_string(w) + "-" + std::to_string(rng() % 1000);
    bank.push_back(std::move(item));
  }
  return bank.dump(2);
}

// A fresh temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velquiz-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes `text` into `folder` as `name`; the path of the file.
inline std::filesystem::path WriteFile(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& text) {
  const auto path = folder / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace bench_support
