/*
 * Pins down how JSON values are read into C++ numbers: what fits is stored, and what doesn't is
 * reported and leaves the target alone. The tables go through expectCases, which calls read for
 * each row with a known start value and compares both the problem and what is left. 64-bit limits
 * are checked one by one, since the tables keep expected values as double. The last test covers
 * JsonFieldOr, which turns the same problems into a default and a warning.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/json/JsonNumbers.h"

namespace {

using engine::JsonValueProblem;

// Hands back the target along with the problem, so that a caller can see whether a failed read
// touched the start value.
template <class T>
std::pair<JsonValueProblem, T> read(const char* text, T start) {
  T out = start;
  const auto problem = engine::ReadJsonValue(nlohmann::json::parse(text), out);
  return {problem, out};
}

// Each case: the JSON, the problem, and the value left in the target (7 when untouched).
struct Case {
  const char* json;
  JsonValueProblem problem;
  // A double holds every 32-bit int and unsigned exactly, so one table type serves them all; it
  // could not hold UINT64_MAX.
  double left;
};

template <class T, std::size_t N>
void expectCases(const Case (&cases)[N]) {
  for (const auto& c : cases) {
    // The start value has to stay the same 7 that the failing rows list as left.
    const auto [problem, value] = read<T>(c.json, T(7));
    EXPECT_EQ(problem, c.problem) << c.json;
    EXPECT_EQ(value, static_cast<T>(c.left)) << c.json;
  }
}

TEST(JsonNumbersTest, NumbersBeyondTheTargetTypeOrOfAnotherTypeLeaveTheTargetAsItWas) {
  // Fractions are cut toward zero before the range counts: 2147483647.9 becomes 2147483647 and
  // fits, while 2147483648 is one too many.
  const Case ints[] = {{"42", JsonValueProblem::None, 42},
                       {"-2147483648", JsonValueProblem::None, -2147483648.0},
                       {"2147483648", JsonValueProblem::OutOfRange, 7},
                       {"3e9", JsonValueProblem::OutOfRange, 7},
                       {"1e300", JsonValueProblem::OutOfRange, 7},
                       {"-1e300", JsonValueProblem::OutOfRange, 7},
                       {"2147483647.9", JsonValueProblem::None, 2147483647.0},
                       {"-2147483648.9", JsonValueProblem::None, -2147483648.0},
                       {"2.5", JsonValueProblem::None, 2},
                       {"18446744073709551615", JsonValueProblem::OutOfRange, 7},
                       {"\"5\"", JsonValueProblem::WrongType, 7},
                       {"true", JsonValueProblem::WrongType, 7},
                       {"null", JsonValueProblem::WrongType, 7},
                       {"[1]", JsonValueProblem::WrongType, 7}};
  expectCases<int>(ints);
  // By the same cut, -0.5 becomes 0 and is accepted for an unsigned target, while -1 is not.
  const Case unsigneds[] = {{"-1", JsonValueProblem::OutOfRange, 7},
                            {"4294967295", JsonValueProblem::None, 4294967295.0},
                            {"4294967296", JsonValueProblem::OutOfRange, 7},
                            {"-0.5", JsonValueProblem::None, 0}};
  expectCases<unsigned>(unsigneds);
  const Case floats[] = {{"1e300", JsonValueProblem::OutOfRange, 7},
                         {"-3.4e38", JsonValueProblem::None, -3.4e38},
                         {"12", JsonValueProblem::None, 12},
                         {"false", JsonValueProblem::WrongType, 7}};
  expectCases<float>(floats);
}

TEST(JsonNumbersTest, SixtyFourBitTargetsTakeTheirWholeRangeAndNoMore) {
  EXPECT_EQ(read<std::uint64_t>("18446744073709551615", 7), std::make_pair(JsonValueProblem::None, UINT64_MAX));
  // This is 2^64, one past the maximum. UINT64_MAX converted to double rounds up to this same
  // number, so a plain "not greater than the maximum" test in double would let it through.
  EXPECT_EQ(read<std::uint64_t>("1.8446744073709552e19", 7).first, JsonValueProblem::OutOfRange);
  EXPECT_EQ(read<std::uint64_t>("-1", 7).first, JsonValueProblem::OutOfRange);
  EXPECT_EQ(read<std::int64_t>("-9223372036854775808", 7), std::make_pair(JsonValueProblem::None, INT64_MIN));
  EXPECT_EQ(read<std::int64_t>("9223372036854775808", 7).first, JsonValueProblem::OutOfRange);
  // The same trap for signed targets: as a double this is 2^63, one more than INT64_MAX.
  EXPECT_EQ(read<std::int64_t>("9.2233720368547758e18", 7).first, JsonValueProblem::OutOfRange);
  EXPECT_EQ(read<double>("1e300", 7.0), std::make_pair(JsonValueProblem::None, 1e300));
  EXPECT_EQ(read<bool>("1", false).first, JsonValueProblem::WrongType);
}

TEST(JsonNumbersTest, AFieldThatDoesNotReadWarnsWithItsNameAndKeepsTheDefault) {
  engine::LogCapture log;
  const auto object = nlohmann::json::parse(R"({"code":1e300,"name":"x","count":3})");
  EXPECT_EQ(engine::JsonFieldOr(object, "code", 5, "the answer"), 5);
  EXPECT_EQ(engine::JsonFieldOr(object, "name", 5, "the answer"), 5);
  EXPECT_EQ(engine::JsonFieldOr(object, "count", 5, "the answer"), 3);
  EXPECT_EQ(engine::JsonFieldOr(object, "missing", 5, "the answer"), 5);
  // A value that is no object at all gives the default, like a missing field, and neither adds a
  // warning to the list below.
  EXPECT_EQ(engine::JsonFieldOr(nlohmann::json("text"), "code", 5, "the answer"), 5);
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"Field 'code' of the answer is out of range (1e+300): ignored",
                                      "Field 'name' of the answer has the wrong type (string): ignored"}));
}

}  // namespace
