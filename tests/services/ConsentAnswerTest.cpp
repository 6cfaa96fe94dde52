/*
 * Pins down the text form of a consent rule with two tables, one of texts that parse and one of
 * texts that must be refused with a given message. The rows share no state, and the text of the
 * row is streamed into the checks so that a failure says which one broke.
 */
#include <gtest/gtest.h>

#include "platform/consent/ConsentAnswer.h"

namespace {

using platform::consent::ConsentAnswer;
using platform::consent::ParseConsentAnswer;

TEST(ConsentAnswerTest, TheCommandLineFormsReadAsTheirRules) {
  struct Case {
    const char* text;
    ConsentAnswer::Mode mode;
    bool ads, analytics;
    double after;
  };
  // Key order is free, and after may be left out, which reads as 0. The modes that carry no answer
  // leave both flags false.
  for (const Case& c :
       {Case{"", ConsentAnswer::Mode::Ask, false, false, 0}, Case{"never", ConsentAnswer::Mode::Never, false, false, 0},
        Case{"fail", ConsentAnswer::Mode::Fail, false, false, 0},
        Case{"ads=yes,analytics=no", ConsentAnswer::Mode::Answer, true, false, 0},
        Case{"analytics=true,ads=false,after=2.5", ConsentAnswer::Mode::Answer, false, true, 2.5}}) {
    const auto rule = ParseConsentAnswer(c.text);
    ASSERT_TRUE(rule) << c.text;
    EXPECT_EQ(rule->mode, c.mode) << c.text;
    EXPECT_EQ(rule->ads, c.ads) << c.text;
    EXPECT_EQ(rule->analytics, c.analytics) << c.text;
    // Exact equality works because 0 and 2.5 have exact binary forms; a row with 0.1 could fail if
    // the rule holds a float.
    EXPECT_EQ(rule->after, c.after) << c.text;
  }
}

TEST(ConsentAnswerTest, MistakesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{"ads=yes", "give both answers: ads=yes|no,analytics=yes|no"},
                        Case{"ads=maybe,analytics=no", "ads takes yes or no, not 'maybe'"},
                        Case{"ads=yes,analytics=no,after=-1", "after takes a number of seconds, not '-1'"},
                        // The wait is a float of real time: nothing it cannot hold.
                        Case{"ads=yes,analytics=no,after=nan", "after takes a number of seconds, not 'nan'"},
                        Case{"ads=yes,analytics=no,after=inf", "after takes a number of seconds, not 'inf'"},
                        Case{"ads=yes,analytics=no,after=1e300", "after takes a number of seconds, not '1e300'"},
                        Case{"ads=yes,tracking=no", "unknown key 'tracking' (ads, analytics, after)"},
                        Case{"yes", "expected KEY=VALUE, not 'yes'"}}) {
    // A fresh string for each row, so a message left by the row before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ParseConsentAnswer(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
