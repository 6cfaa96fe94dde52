#include "engine/text/HtmlEntities.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/text/Utf8.h"

namespace {

struct DecodeCase {
  std::string_view input;
  std::string_view expected;
};

class DecodeHtmlEntitiesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeHtmlEntitiesTest, Decodes) {
  EXPECT_EQ(engine::DecodeHtmlEntities(GetParam().input), GetParam().expected) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    References, DecodeHtmlEntitiesTest,
    testing::Values(
        // Named references, including the HTML5-only and case-variant names.
        DecodeCase{"Tom &amp; Jerry", "Tom & Jerry"}, DecodeCase{"&quot;Hi&quot;", "\"Hi\""},
        DecodeCase{"&lt;b&gt;", "<b>"}, DecodeCase{"&AMP;", "&"}, DecodeCase{"&apos;", "'"},
        DecodeCase{"caf&eacute;", "caf\xC3\xA9"}, DecodeCase{"&Afr;", "\xF0\x9D\x94\x84"},
        // Names that stand for two code points.
        DecodeCase{"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"}, DecodeCase{"&fjlig;", "fj"},
        // Numeric references.
        DecodeCase{"&#39;", "'"}, DecodeCase{"&#229;", "\xC3\xA5"}, DecodeCase{"&#xE5;", "\xC3\xA5"},
        DecodeCase{"&#XE5;", "\xC3\xA5"}, DecodeCase{"&#x1F600;", "\xF0\x9F\x98\x80"}, DecodeCase{"&#00065;", "A"},
        // No double decoding; neighbouring ampersands.
        DecodeCase{"&amp;amp;", "&amp;"}, DecodeCase{"&&amp;", "&&"}, DecodeCase{"&amp &lt;", "&amp <"},
        DecodeCase{"Gr\xC3\xBC\xC3\x9F"
                   "e &amp; mehr",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e & mehr"},
        // Kept as written: no semicolon, unknown, wrong case, malformed or out of range.
        DecodeCase{"&amp", "&amp"}, DecodeCase{"fish &chips", "fish &chips"}, DecodeCase{"&nosuch;", "&nosuch;"},
        DecodeCase{"&Amp;", "&Amp;"}, DecodeCase{"&;", "&;"}, DecodeCase{"&#;", "&#;"}, DecodeCase{"&#x;", "&#x;"},
        DecodeCase{"&#12a;", "&#12a;"}, DecodeCase{"&#xG1;", "&#xG1;"}, DecodeCase{"&# 65;", "&# 65;"},
        DecodeCase{"&#+65;", "&#+65;"}, DecodeCase{"&#-65;", "&#-65;"}, DecodeCase{"&#0;", "&#0;"},
        DecodeCase{"&#xD800;", "&#xD800;"}, DecodeCase{"&#x110000;", "&#x110000;"},
        DecodeCase{"&#99999999999;", "&#99999999999;"}, DecodeCase{"a &", "a &"}, DecodeCase{"", ""}));

struct Entity {
  std::string_view name;
  char32_t first;
  char32_t second;
};
constexpr Entity kAll[] = {
#include "engine/text/HtmlEntityTable.inc"
};

TEST(DecodeHtmlEntities, FindsEveryNamedReferenceOfTheTable) {
  EXPECT_EQ(std::size(kAll), 2125u);  // every HTML5 name that is written with its semicolon
  for (const Entity& entity : kAll) {
    std::string expected;
    engine::AppendUtf8(expected, entity.first);
    if (entity.second != 0) engine::AppendUtf8(expected, entity.second);
    EXPECT_EQ(engine::DecodeHtmlEntities("<&" + std::string(entity.name) + ";>"), "<" + expected + ">") << entity.name;
  }
}

TEST(Utf8, CountsAndLowersCodePoints) {
  EXPECT_EQ(engine::Utf8Length("Gr\xC3\xBC\xC3\x9F"
                               "e"),
            5u);
  EXPECT_EQ(engine::Utf8Length("\xF0\x9F\x98\x80!"), 2u);
  EXPECT_EQ(engine::Utf8Length("\xE2\x82"), 2u);  // a truncated sequence counts byte by byte
  // ÄÖÜ À É ẞ ПРИВЕТ Ё ΑΒΓ
  EXPECT_EQ(engine::Utf8ToLower("ABC \xC3\x84\xC3\x96\xC3\x9C \xC3\x80\xC3\x89 \xE1\xBA\x9E "
                                "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xD0\x81 \xCE\x91\xCE\x92\xCE\x93"),
            "abc \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA0\xC3\xA9 \xC3\x9F "
            "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x91 \xCE\xB1\xCE\xB2\xCE\xB3");
  EXPECT_EQ(engine::Utf8ToLower("\xC3\x97\xFFX"), "\xC3\x97\xFFx");  // × is no letter; bad bytes stay
}

}  // namespace
