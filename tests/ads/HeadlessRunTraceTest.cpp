/*
 * Starts the built game program without a display and checks it from outside, by its exit status
 * and by the ads trace it writes. One test runs ten minutes with the flaky profile and counts the
 * kinds of trace lines; the other gives it unusable profiles and expects it to stop. Both are
 * skipped when the program has not been built.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/HeadlessWorld.h"
#include "support/VelquizProgram.h"

namespace ads_test {
namespace {

namespace fs = std::filesystem;

using testing_support::velquizProgram;

int run(const std::string& arguments) {
  const std::string binary = velquizProgram().string();
  const int status = std::system(("'" + binary + "' --headless " + arguments + " 2>/dev/null").c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked. A command that
  // did not exit normally gives -1, which no expected code matches.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRunTrace, TenFlakyMinutesShowLoadsFailuresAndRetries) {
  if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  testing_support::TempFolder folder;
  const fs::path trace = folder.path() / "t.jsonl";
  const std::string assets = VELQUIZ_SOURCE_ASSETS;
  // The initialization chain starts the SDK only once the ads question is answered.
  ASSERT_EQ(run("--data-dir '" + folder.path().string() + "' --ads '" + assets + "/ads/flaky.json' --ads-trace '" +
                trace.string() + "' --consent ads=yes,analytics=no --run-for 600"),
            0);
  std::ifstream in(trace);
  std::string line;
  int loads = 0, failures = 0, retries = 0, loaded = 0;
  while (std::getline(in, line)) {
    const auto record = nlohmann::json::parse(line);
    // Must come before the lookup of "op", because reading a missing key from a const json object
    // is undefined.
    ASSERT_TRUE(record.contains("time") && record.contains("type") && record.contains("op")) << line;
    const std::string op = record["op"];
    loads += op == "load";
    loaded += op == "loaded";
    failures += op == "loadFailed";
    // A retry is also a load, so it is counted in both totals; a load line without the field
    // counts as a first attempt.
    retries += op == "load" && record.value("retry", false);
  }
  EXPECT_GT(loads, 0);
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failures, 0);
  EXPECT_GT(retries, 0);
}

TEST(HeadlessRunTrace, AnUnreadableProfileStopsTheRun) {
  if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  testing_support::TempFolder folder;
  const fs::path bad = folder.path() / "bad.json";
  // Well-formed JSON with a value the program refuses, so parsing is not what fails here. The
  // second run names a file that does not exist and must end with the same status 2.
  std::ofstream(bad) << "{\"fillRate\": 3}";
  EXPECT_EQ(run("--data-dir '" + folder.path().string() + "' --ads '" + bad.string() + "' --run-for 1"), 2);
  EXPECT_EQ(
      run("--data-dir '" + folder.path().string() + "' --ads '" + folder.path().string() + "/none.json' --run-for 1"),
      2);
}

}  // namespace
}  // namespace ads_test
