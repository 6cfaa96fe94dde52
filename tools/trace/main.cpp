// velquiz-trace: turns an ad-flow trace (velquiz --ads-trace FILE.jsonl) into one
// self-contained HTML page.
#include <cstdio>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/cli/CommandLineRules.h"
#include "tools/trace/TraceFile.h"
#include "tools/trace/TracePage.h"

// Reads the whole trace, then builds the page and puts it in place by a rename, so a bad trace is
// reported before any output is touched. Each failure after option parsing prints one line to
// stderr and returns 1.
int main(int argc, char** argv) {
  CLI::App app{"Draws a Velquiz ad-flow trace (velquiz --ads-trace FILE.jsonl) as one HTML page", "velquiz-trace"};
  std::string input, output, title;
  app.add_option("trace", input, "The trace, one JSON object per line")->required()->check(CLI::ExistingFile);
  app.add_option("-o,--output", output, "The page to write")->required();
  app.add_option("--title", title, "The page's title (default: the trace's file name)");
  app.set_version_flag("--version", "velquiz-trace " VELQUIZ_VERSION);
  if (auto exit = velquiz_cli::Parse(app, argc, argv)) return *exit;

  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "velquiz-trace: cannot read %s\n", input.c_str());
    return 1;
  }
  std::string error;
  const auto trace = velquiz_trace::ReadTrace(in, error);
  if (!trace) {
    std::fprintf(stderr, "velquiz-trace: %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  // "runs/a.jsonl" gives "Ad flow: a.jsonl". Without a slash the search returns npos, and adding 1
  // wraps to 0, which keeps the whole name.
  if (title.empty()) title = "Ad flow: " + input.substr(input.find_last_of('/') + 1);
  // Written beside the target and renamed, so a failed write leaves no half page.
  const std::string temporary = output + ".tmp";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << velquiz_trace::TracePage(*trace, title);
    // Flushing pushes out buffered bytes, so a full disk is noticed while the old page is still in
    // place.
    if (!out.flush()) {
      std::fprintf(stderr, "velquiz-trace: cannot write %s\n", output.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "velquiz-trace: cannot write %s\n", output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  // The script draws one mark per record, so the record count serves as the mark count.
  std::printf("%zu lanes, %zu marks: %s\n", trace->lanes.size(), trace->records.size(), output.c_str());
  return 0;
}
