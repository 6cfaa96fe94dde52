/*
 * Checks the path from a trace of one JSON object per line to the HTML page made from it.
 * ReadTrace either returns the records with their lanes or returns nothing and fills the error
 * text. TracePage then turns a trace and a title into a page, where text from both has to be
 * escaped.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/trace/TraceFile.h"
#include "tools/trace/TracePage.h"

namespace {

using velquiz_trace::ReadTrace;

// A record without a kind goes to "sdk", an empty unit leaves the bare kind, and a unit is joined
// on as "banner:menu". The second interstitial record adds no lane, and the blank line adds no
// record.
TEST(TraceFileTest, LanesFollowTheUnitsInOrderOfFirstAppearance) {
  std::istringstream in(R"({"time":0.1,"op":"initialize","type":"request"})"
                        "\n\n"
                        R"({"time":1,"op":"load","kind":"interstitial","unit":""})"
                        "\n"
                        R"({"time":2,"op":"load","kind":"banner","unit":"menu"})"
                        "\n"
                        R"({"time":3,"op":"loaded","kind":"interstitial","unit":""})"
                        "\n");
  std::string error;
  const auto trace = ReadTrace(in, error);
  ASSERT_TRUE(trace) << error;
  EXPECT_EQ(trace->records.size(), 4u);
  EXPECT_EQ(trace->lanes, (std::vector<std::string>{"sdk", "interstitial", "banner:menu"}));
}

// Line numbers count from 1, and a bad line fails the whole read even when a good one came before
// it, as in the first case.
TEST(TraceFileTest, ABadLineIsNamed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"time\":1,\"op\":\"load\"}\nnot json\n", "line 2: not a JSON object"},
      {"[1,2]\n", "line 1: not a JSON object"},
      {"{\"op\":\"load\"}\n", "line 1: a trace record needs a numeric \"time\" and a text \"op\""},
      {"{\"time\":\"soon\",\"op\":\"load\"}\n", "line 1: a trace record needs a numeric \"time\" and a text \"op\""},
      {"{\"time\":1}\n", "line 1: a trace record needs a numeric \"time\" and a text \"op\""},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::string error;
    EXPECT_FALSE(ReadTrace(in, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(TracePageTest, TextFromTheTraceCannotEndThePagesScript) {
  std::istringstream in(R"({"time":1,"op":"loadFailed","kind":"banner","errorMessage":"</script><b>x</b> & more"})"
                        "\n");
  std::string error;
  const auto trace = ReadTrace(in, error);
  ASSERT_TRUE(trace) << error;
  const std::string page = velquiz_trace::TracePage(*trace, "a <title> & more");
  EXPECT_EQ(page.find("</script><b>"), std::string::npos);
  EXPECT_NE(page.find(R"(\u003c/script\u003e\u003cb\u003ex\u003c/b\u003e \u0026 more)"), std::string::npos);
  EXPECT_NE(page.find("<title>a &lt;title&gt; &amp; more</title>"), std::string::npos);
  // The escaped JSON reads back as the same value.
  EXPECT_EQ(nlohmann::json::parse(velquiz_trace::ScriptSafeJson(trace->records[0])), trace->records[0]);
}

}  // namespace
