/*
 * Turns command-line arguments into limits and bank files, runs one Checker over them and prints
 * its report as text. RunCommandLine drives the whole run: it parses the options into a Limits
 * value, collects the files, gives the checker the screen, anchors, path errors and bank texts,
 * then calls finish() and passes the report to Print. The small parsers at the top return nothing
 * or false on malformed text, which the caller turns into a usage message. The formatting helpers
 * only present numbers the report already holds, using the same Limits the checker was given.
 */
#include "tools/bank_checker/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <CLI/CLI.hpp>

#include "tools/bank_checker/Anchors.h"
#include "tools/bank_checker/BankChecker.h"
#include "tools/bank_checker/BankFiles.h"

namespace Velquiz::BankChecker {
namespace {

// Accepts only text that is a whole number from end to end: from_chars stops at the first
// character it can't use, so "12x" is caught by comparing end with the end of the text. A leading
// space or '+', and values beyond 32 bits, also give nothing.
std::optional<std::int32_t> ToInt(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "A-B", or "A" alone.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseRange(std::string_view text) {
  // "1-10" splits at index 1 into 1 and 10, and "-5--2" at index 2 into -5 and -2. For "-5" the
  // search finds no dash, so low and high are both -5. Empty text finds no dash either and is then
  // refused by ToInt.
  const auto dash = text.find('-', 1);  // a leading '-' is a sign
  const auto low = ToInt(text.substr(0, dash));
  const auto high = dash == std::string_view::npos ? low : ToInt(text.substr(dash + 1));
  if (!low || !high || *low > *high) return std::nullopt;
  return std::pair{*low, *high};
}

// "D=N" or "A-B=N": a minimum count for each of those difficulties.
bool AddMinimum(std::string_view text, std::map<std::int32_t, std::size_t>& minimums) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  const auto range = ParseRange(text.substr(0, equals));
  const auto count = ToInt(text.substr(equals + 1));
  // The map is touched only after the whole text has proved valid. A negative count must be
  // refused here, since the cast to size_t below would turn it into a huge minimum.
  if (!range || !count || *count < 0) return false;
  // "1-3=50" sets difficulties 1, 2 and 3 to 50. A later option overwrites an earlier one, so
  // "1-10=50" followed by "10=20" leaves 10 at 20.
  for (std::int32_t d = range->first; d <= range->second; ++d) minimums[d] = static_cast<std::size_t>(*count);
  return true;
}

// One decimal, so 3 of 8 gives "37.5 %". An empty share prints as "0.0 %" instead of dividing by
// zero.
std::string Percent(const Share& share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%",
                share.of == 0 ? 0.0 : 100.0 * static_cast<double>(share.count) / static_cast<double>(share.of));
  return text;
}

std::string Size(float size) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(size));
  return text;
}

// Takes fractions and prints percentages: 0.15 and 0.2 give "15-20 %". %g drops trailing zeros.
std::string Range(double low, double high) {
  char text[32];
  std::snprintf(text, sizeof text, "%g-%g %%", low * 100.0, high * 100.0);
  return text;
}

void PrintLanguage(std::ostream& out, const LanguageReport& language, const Limits& limits) {
  // Adds a remark to shares whose sample is below minSample: with 20, a share over 19 questions
  // gets it and one over 20 does not. It only labels the output; nothing is judged here.
  const auto judged = [&](std::size_t of) { return of >= limits.minSample ? "" : ", too few to judge"; };
  out << "== " << language.language << ": " << language.total << " questions in " << language.banks
      << (language.banks == 1 ? " bank\n" : " banks\n");
  out << "  per difficulty:";
  for (const auto& [difficulty, count] : language.perDifficulty) out << ' ' << difficulty << ": " << count << ';';
  out << '\n';
  if (!language.categoriesApply) {
    out << "  categories: not applicable (semicolon banks have no category column)\n";
  } else {
    out << "  categories (" << language.categories.size() << ", at least " << limits.minCategories
        << judged(language.total) << "):";
    // Percentages are of all the language's questions, uncategorised ones included, so the named
    // categories can add up to less than 100 %.
    for (const auto& [name, count] : language.categories)
      out << ' ' << name << ' ' << count << " (" << Percent({count, language.total}) << ");";
    if (language.uncategorised > 0) out << " none " << language.uncategorised << ';';
    out << "\n  entertainment and sport";
    // Builds " (A, B)": the first name opens the bracket and the last closes it. With no such
    // categories the loop prints nothing, not even empty brackets.
    for (std::size_t i = 0; i < language.popularCategories.size(); ++i)
      out << (i == 0 ? " (" : ", ") << language.popularCategories[i]
          << (i + 1 == language.popularCategories.size() ? ")" : "");
    out << ": " << language.popular.count << " of " << language.popular.of << " (" << Percent(language.popular) << ", "
        << Range(limits.minPopularShare, limits.maxPopularShare) << judged(language.total) << ")\n";
  }
  out << "  numeric questions with the right value smallest or largest: " << language.extremes.count << " of "
      << language.extremes.of << " (" << Percent(language.extremes) << ", "
      << Range(limits.minExtremeShare, limits.maxExtremeShare) << judged(language.extremes.of) << ")\n";
  out << "  right answer strictly the longest (at most " << limits.maxLongestShare * 100.0 << " %):";
  // Each difficulty is its own sample, so one can be marked too few while the language as a whole
  // has plenty of questions.
  for (const auto& [difficulty, share] : language.longest)
    out << ' ' << difficulty << ": " << Percent(share) << (share.of >= limits.minSample ? "" : " (too few)") << ';';
  out << '\n';
  out << "  longest question: " << language.longestQuestion << " characters (" << language.longestQuestionWhere
      << "); longest answer: " << language.longestAnswer << " (" << language.longestAnswerWhere << ")";
  out << '\n';
  if (language.layoutChecked) {
    out << "  on the question screen at";
    for (const auto& [width, height] : kCheckedScreens) out << ' ' << width << 'x' << height;
    out << ", best fit shrinks questions down to " << Size(language.smallestQuestionSize) << " ("
        << language.smallestQuestionWhere << ") and answers down to " << Size(language.smallestAnswerSize) << " ("
        << language.smallestAnswerWhere << ")\n";
  }
  out << "  answers over " << limits.idealAnswerLength << " characters: " << language.longAnswers
      << "; near-duplicate pairs: " << language.nearDuplicates << '\n';
  if (language.anchorsChecked)
    out << "  anchors at their difficulty: " << language.anchors.count << " of " << language.anchors.of << '\n';
}

// With notes false, notes are left out of the listing but the summaries stay. The closing verdict
// counts errors alone, so a report with nothing but notes still ends in "OK".
void Print(std::ostream& out, const Report& report, const Limits& limits, bool notes) {
  for (const auto& bank : report.banks) out << bank.name << ": " << bank.questions << " questions\n";
  for (const auto& finding : report.findings)
    if (finding.error || notes)
      out << (finding.error ? "error: " : "note: ") << finding.where << ": " << finding.message << '\n';
  std::size_t total = 0;
  for (const auto& language : report.languages) {
    PrintLanguage(out, language, limits);
    total += language.total;
  }
  const std::size_t errors = report.errorCount();
  out << total << " questions in " << report.banks.size() << (report.banks.size() == 1 ? " bank: " : " banks: ");
  if (errors == 0)
    out << "OK\n";
  else
    out << errors << (errors == 1 ? " error\n" : " errors\n");
}

}  // namespace

// Returns 0 when the report has no errors, 1 when it has some, and 2 when the arguments are
// unusable, in which case no bank is read. Reports go to out and usage errors to err.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Checks Velquiz question banks (.json and semicolon .csv) as the game reads them, and the "
      "content rules over each language's whole bank."};
  app.name("bank_checker");
  Limits limits;
  std::vector<std::string> paths;
  std::vector<std::string> minimums;
  // Parsed below even when the option is not given, so this text, not the defaults in Limits,
  // decides the difficulty range used here.
  std::string difficulties = "1-10";
  std::string language;
  std::string anchors;
  std::vector<std::string> anchorLists;
  std::string assets;
  bool errorsOnly = false;
  app.add_option("banks", paths, "bank files, and folders searched for *.json and *.csv")->required();
  // Options bound straight to a Limits field leave its default in place when absent.
  // capture_default_str shows that default in the help text.
  app.add_option("--min-per-difficulty", limits.minPerDifficulty,
                 "fail when a difficulty of --difficulties has fewer questions");
  app.add_option("--min", minimums, "D=N or A-B=N: fail when difficulty D (each of A to B) has fewer than N questions");
  app.add_option("--difficulties", difficulties, "the difficulties a level asks for, as A-B")->capture_default_str();
  app.add_option("--min-total", limits.minTotal, "fail when a language's banks together have fewer questions");
  app.add_option("--language", language,
                 "the language of every bank given (default: a file name's two-letter prefix, else its folder)");
  app.add_option("--anchors", anchors,
                 "anchor facts (anchors.json); each language's questions come from anchors-<language>.json beside it");
  app.add_option("--anchor-questions", anchorLists,
                 "an anchors-<language>.json kept elsewhere, used instead of the one beside --anchors");
  app.add_option("--assets", assets,
                 "the game's assets: measure every question and answer on its question screen at 540x960 and "
                 "1280x720");
  app.add_option("--max-answer-length", limits.maxAnswerLength, "longest answer, in characters")->capture_default_str();
  app.add_option("--ideal-answer-length", limits.idealAnswerLength, "longer answers are noted")->capture_default_str();
  app.add_option("--max-question-length", limits.maxQuestionLength, "longest question, in characters")
      ->capture_default_str();
  app.add_option("--min-sample", limits.minSample, "shares are judged over at least this many questions")
      ->capture_default_str();
  app.add_option("--near-duplicate", limits.nearDuplicateSimilarity,
                 "word-set similarity (0-1) from which two questions are noted as near-duplicates")
      ->capture_default_str();
  app.add_flag("--errors-only", errorsOnly, "print errors but not notes");
  app.set_version_flag("--version", "bank_checker " VELQUIZ_VERSION);

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 also reports --help and --version by throwing, with exit code 0; app.exit then prints
    // the requested text. Real parse errors all become 2, which keeps them apart from the 1 for
    // errors found in banks.
    if (error.get_exit_code() == 0) return app.exit(error, out, err);
    err << "bank_checker: " << error.what() << " (see bank_checker --help)\n";
    return 2;
  }
  const auto range = ParseRange(difficulties);
  if (!range) {
    err << "--difficulties: expected A-B with A <= B, got \"" << difficulties << "\"\n";
    return 2;
  }
  // The limits must be complete before the checker is built below, because it takes them by value
  // and would not see later changes.
  std::tie(limits.minDifficulty, limits.maxDifficulty) = *range;
  for (const auto& minimum : minimums)
    if (!AddMinimum(minimum, limits.minimums)) {
      err << "--min: expected D=N or A-B=N, got \"" << minimum << "\"\n";
      return 2;
    }

  Checker checker(limits);
  std::vector<Finding> pathErrors;
  const auto files = CollectBankFiles(paths, pathErrors);
  // The screen has to be set before the first addBank call. If it can't be read, the run goes on
  // without layout measurement, but the problem counts as an error.
  if (!assets.empty()) {
    std::string problem;
    if (const auto screen = ReadQuestionScreen(assets, problem))
      checker.setQuestionScreen(*screen);
    else
      pathErrors.push_back({true, assets, problem});
  }
  // The --anchor-questions files are used only here, so they have an effect only together with
  // --anchors.
  if (!anchors.empty())
    if (auto set = LoadAnchors(anchors, {anchorLists.begin(), anchorLists.end()}, pathErrors))
      checker.setAnchors(std::move(*set));
  // Comes after the file search, the assets and the anchors, as all three may add to pathErrors.
  // Passing the errors to the checker puts them in the report, so a missing path makes the exit
  // code 1 while the other banks are still checked.
  for (auto& finding : pathErrors) checker.addError(std::move(finding.where), std::move(finding.message));
  // An unreadable file becomes an error and the loop carries on. A --language value applies to
  // every bank; otherwise each path decides, so "en_d1.json" and "de_bank.csv" are grouped
  // separately.
  for (const auto& file : files) {
    const auto text = ReadWholeFile(file.path);
    if (!text)
      checker.addError(file.path.string(), "cannot read the file");
    else
      checker.addBank(file.path.string(), file.kind, *text,
                      language.empty() ? LanguageOf(file.path.string()) : language);
  }
  const Report report = checker.finish();
  Print(out, report, limits, !errorsOnly);
  return report.errorCount() == 0 ? 0 : 1;
}

}  // namespace Velquiz::BankChecker
