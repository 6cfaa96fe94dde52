#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Checks question banks as the game reads them: through the game's own readers.
namespace Velquiz::BankChecker {

enum class BankKind { Json, Csv };

struct Limits {
  std::size_t maxAnswerLength = 28;  // characters (code points) as displayed
  std::size_t maxQuestionLength = 140;
  std::int32_t minDifficulty = 1;  // the difficulties a level asks for
  std::int32_t maxDifficulty = 10;
  std::size_t minPerDifficulty = 0;
  std::size_t minTotal = 0;
};

struct Finding {
  bool error = true;  // errors fail the check; notes are only reported
  std::string where;  // bank, and question or line where known
  std::string message;
};

struct BankSummary {
  std::string name;
  std::size_t questions = 0;
};

struct Report {
  std::vector<BankSummary> banks;
  std::vector<Finding> findings;
  std::map<std::int32_t, std::size_t> perDifficulty;  // by the difficulty level generation reads
  std::size_t total = 0;

  std::size_t errorCount() const;
};

class Checker {
 public:
  explicit Checker(Limits limits = {});

  void addBank(std::string_view name, BankKind kind, std::string_view text);
  // A bank that could not be read at all (missing file, unknown type).
  void addError(std::string where, std::string message);
  // Adds the count checks and returns everything found.
  Report finish();

 private:
  struct Seen {
    std::string where;
  };

  Limits limits_;
  Report report_;
  std::unordered_map<std::string, Seen> questionTexts_;  // normalised text -> first place
  std::unordered_map<std::string, Seen> jsonQids_;
};

// Text as compared for repeats: white space trimmed and collapsed, lower case.
std::string ComparisonKey(std::string_view text);

}  // namespace Velquiz::BankChecker
