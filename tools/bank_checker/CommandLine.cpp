/*
 * Runs the whole check from the command line: options become limits, paths become files, each file
 * goes through one Checker, and the report is printed. Problems with paths or files are added to
 * the same report as problems with questions, so they fail the run in the same way. The exit code
 * tells a failed check from a wrong command line.
 */
#include "tools/bank_checker/CommandLine.h"

#include <charconv>
#include <optional>
#include <tuple>
#include <utility>

#include <CLI/CLI.hpp>

#include "tools/bank_checker/BankChecker.h"
#include "tools/bank_checker/BankFiles.h"

namespace Velquiz::BankChecker {
namespace {

// The whole text must be a number: from_chars stops at the first character it cannot use, so "12x"
// ends early and is refused. Leading spaces, a plus sign and values too big for 32 bits are
// refused too.
std::optional<std::int32_t> ToInt(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "A-B", or "A" alone.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseRange(std::string_view text) {
  // Searching from the second character lets "-3-5" split into -3 and 5. Empty text finds no dash
  // and then fails in ToInt.
  const auto dash = text.find('-', 1);  // a leading '-' is a sign
  const auto low = ToInt(text.substr(0, dash));
  // Without a dash the low end serves as both, so "7" means 7 to 7.
  const auto high = dash == std::string_view::npos ? low : ToInt(text.substr(dash + 1));
  if (!low || !high || *low > *high) return std::nullopt;
  return std::pair{*low, *high};
}

// Prints every finding, notes included, but only errors decide the last line.
void Print(std::ostream& out, const Report& report) {
  for (const auto& bank : report.banks) out << bank.name << ": " << bank.questions << " questions\n";
  for (const auto& finding : report.findings)
    out << (finding.error ? "error: " : "note: ") << finding.where << ": " << finding.message << '\n';
  out << "Questions per difficulty:\n";
  for (const auto& [difficulty, count] : report.perDifficulty) out << "  " << difficulty << ": " << count << '\n';
  const std::size_t errors = report.errorCount();
  out << report.total << " questions in " << report.banks.size() << " banks: ";
  if (errors == 0)
    out << "OK\n";
  else
    out << errors << (errors == 1 ? " error\n" : " errors\n");
}

}  // namespace

// Returns 0 when there are no errors, 1 when the check found some, and 2 when the arguments are
// wrong.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Checks Velquiz question banks (.json and semicolon .csv) as the game reads them."};
  app.name("bank_checker");
  // The options write straight into these fields, so one not given keeps the default from Limits.
  Limits limits;
  std::vector<std::string> paths;
  std::string difficulties = "1-10";
  app.add_option("banks", paths, "bank files, and folders searched for *.json and *.csv")->required();
  app.add_option("--min-per-difficulty", limits.minPerDifficulty,
                 "fail when a difficulty of --difficulties has fewer questions");
  app.add_option("--difficulties", difficulties, "the difficulties a level asks for, as A-B")->capture_default_str();
  app.add_option("--min-total", limits.minTotal, "fail when all banks together have fewer questions");
  app.add_option("--max-answer-length", limits.maxAnswerLength, "longest answer, in characters")->capture_default_str();
  app.add_option("--max-question-length", limits.maxQuestionLength, "longest question, in characters")
      ->capture_default_str();

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for a help request, with exit code 0, and that is kept. Its other codes
    // are all turned into 2.
    return app.exit(error, out, err) == 0 ? 0 : 2;
  }
  const auto range = ParseRange(difficulties);
  if (!range) {
    err << "--difficulties: expected A-B with A <= B, got \"" << difficulties << "\"\n";
    return 2;
  }
  // Must come before the Checker is built, which takes its limits at that point.
  std::tie(limits.minDifficulty, limits.maxDifficulty) = *range;

  Checker checker(limits);
  std::vector<Finding> pathErrors;
  const auto files = CollectBankFiles(paths, pathErrors);
  // Added before any bank is read, so path errors lead the list of findings.
  for (auto& finding : pathErrors) checker.addError(std::move(finding.where), std::move(finding.message));
  for (const auto& file : files) {
    // A file that cannot be read is one more error, and the remaining files are still checked.
    const auto text = ReadWholeFile(file.path);
    if (!text)
      checker.addError(file.path.string(), "cannot read the file");
    else
      checker.addBank(file.path.string(), file.kind, *text);
  }
  // Called after the last file, as the minimum counts apply to all banks together.
  const Report report = checker.finish();
  Print(out, report);
  return report.errorCount() == 0 ? 0 : 1;
}

}  // namespace Velquiz::BankChecker
