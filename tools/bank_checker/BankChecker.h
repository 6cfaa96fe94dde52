#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/QuestionItem.h"
#include "tools/bank_checker/TextFit.h"

// Checks question banks as the game reads them: through the game's own readers, then with
// the content rules over each language's whole bank.
namespace Velquiz::BankChecker {

enum class BankKind { Json, Csv };

struct Limits {
  std::size_t maxAnswerLength = 40;    // characters (code points) as displayed
  std::size_t idealAnswerLength = 28;  // longer answers are noted
  std::size_t maxQuestionLength = 140;
  std::int32_t minDifficulty = 1;  // the difficulties a level asks for
  std::int32_t maxDifficulty = 10;
  std::size_t minPerDifficulty = 0;
  std::map<std::int32_t, std::size_t> minimums;  // per difficulty, raising minPerDifficulty
  std::size_t minTotal = 0;
  // Shares are judged over at least this many questions; below, they are only reported.
  std::size_t minSample = 20;
  double minExtremeShare = 0.40;  // numeric questions whose right value is the smallest or largest
  double maxExtremeShare = 0.60;
  double maxLongestShare = 0.30;  // right answer strictly the longest, at every difficulty
  std::size_t minCategories = 8;
  double minPopularShare = 0.15;  // entertainment and sport together
  double maxPopularShare = 0.20;
  double nearDuplicateSimilarity = 0.8;  // word-set similarity from which questions are noted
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

// A fraction, judged or only reported.
struct Share {
  std::size_t count = 0;
  std::size_t of = 0;
};

struct LanguageReport {
  std::string language;
  std::size_t banks = 0;
  std::size_t total = 0;
  std::map<std::int32_t, std::size_t> perDifficulty;  // by the difficulty level generation reads
  bool categoriesApply = false;                       // semicolon banks have no category column
  std::map<std::string, std::size_t> categories;      // as first written
  std::size_t uncategorised = 0;
  Share popular;                               // entertainment and sport of all questions
  std::vector<std::string> popularCategories;  // the categories counted as such
  Share extremes;                              // of the numeric questions
  std::map<std::int32_t, Share> longest;       // per difficulty
  std::size_t longAnswers = 0;                 // above the ideal length
  std::size_t nearDuplicates = 0;
  bool anchorsChecked = false;
  Share anchors;  // found at their difficulty, of all anchors
  bool layoutChecked = false;
  std::size_t longestQuestion = 0;  // characters
  std::size_t longestAnswer = 0;
  std::string longestQuestionWhere, longestAnswerWhere;
  // The smallest font size best fit chose for a question and for an answer (canvas units),
  // at any checked screen size, and where; 0 when not measured.
  float smallestQuestionSize = 0;
  float smallestAnswerSize = 0;
  std::string smallestQuestionWhere, smallestAnswerWhere;
};

struct Report {
  std::vector<BankSummary> banks;
  std::vector<Finding> findings;
  std::vector<LanguageReport> languages;  // by language code

  std::size_t errorCount() const;
};

// The shared anchor facts and each language's question for them.
struct Anchor {
  std::string id;
  std::int32_t difficulty = 0;
  std::string fact;
};
struct AnchorSet {
  std::vector<Anchor> anchors;
  std::map<std::string, std::map<std::string, std::string>> questions;  // language -> anchor -> question
  std::map<std::string, std::string> sources;                           // language -> file, for messages
};

// The screen sizes at which texts must fit.
inline constexpr std::pair<int, int> kCheckedScreens[] = {{540, 960}, {1280, 720}};

class Checker {
 public:
  explicit Checker(Limits limits = {});
  ~Checker();

  // `language` groups banks: ids, duplicates, counts and shares are per language.
  void addBank(std::string_view name, BankKind kind, std::string_view text, std::string_view language);
  // A bank that could not be read at all (missing file, unknown type).
  void addError(std::string where, std::string message);
  // Every checked language must hold every anchor at its difficulty.
  void setAnchors(AnchorSet anchors);
  // Every question and answer must fit its place on this screen at 540x960 and 1280x720.
  // Call before adding banks.
  void setQuestionScreen(const QuestionScreen& screen);
  // Adds the whole-language checks and returns everything found.
  Report finish();

 private:
  struct Entry {
    std::string where;
    BankKind kind;
    QuestionItem item;
    float questionSize = 0;  // smallest fitted font sizes, 0 when not measured
    float answerSize = 0;
  };
  struct Language {
    std::size_t banks = 0;
    std::vector<Entry> entries;
  };

  void finishLanguage(const std::string& code, const Language& language);
  void addFinding(bool error, std::string where, std::string message);

  Limits limits_;
  Report report_;
  std::map<std::string, Language> languages_;
  bool anchorsGiven_ = false;
  AnchorSet anchors_;
  std::optional<QuestionScreen> screen_;
  std::unique_ptr<TextFitter> fitter_;
};

// Text as compared for repeats: white space trimmed and collapsed, lower case.
std::string ComparisonKey(std::string_view text);

// The language of a bank file: its name's two-letter prefix ("en_d1.json", "de_bank.csv"),
// else the name of its folder.
std::string LanguageOf(std::string_view path);

}  // namespace Velquiz::BankChecker
