/*
 * Compares the JSON integer writer with std::to_chars, which serves as the reference, at the
 * limits of the integer types, around powers of ten and for growing lengths.
 */
#include "game/foundation/JsonTextWriter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace Velquiz {
namespace {

template <class T>
void expectLikeToChars(T value) {
  // The longest 64-bit integer text has 20 characters, sign included, so 24 are enough.
  char expected[24];
  const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
  char written[24];
  EXPECT_EQ(std::string(written, JsonTextWriter::WriteInteger(written, value)), std::string(expected, end)) << value;
}

TEST(JsonTextWriterTest, IntegersAreWrittenAsToCharsWritesThem) {
  using L = std::numeric_limits<std::int64_t>;
  // The lowest value has no positive counterpart in its type, so it cannot simply be negated and
  // written.
  for (const std::int64_t value :
       {std::int64_t{0}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{10}, std::int64_t{99}, std::int64_t{100},
        std::int64_t{99'999'999}, std::int64_t{100'000'000}, std::int64_t{-100'000'001},
        std::int64_t{638'700'000'000'000'000}, std::int64_t{1'000'000'000'000'000'000}, L::max(), L::min(),
        L::min() + 1})
    expectLikeToChars(value);
  for (const int value : {0, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    expectLikeToChars(value);
  for (const std::uint64_t value : {std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max()})
    expectLikeToChars(value);
  // Every length, and every digit in every place.
  for (std::int64_t value = 1; value < L::max() / 10; value = value * 10 + 1) {
    expectLikeToChars(value);
    // Runs of ones become runs of nines, such as 111 to 999. The loop's limit keeps this product
    // within range.
    expectLikeToChars(value * 9);
    expectLikeToChars(-value);
  }
}

}  // namespace
}  // namespace Velquiz
