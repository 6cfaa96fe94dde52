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

// Expected texts are what Python's html.unescape gives for the same inputs.
INSTANTIATE_TEST_SUITE_P(
    References, DecodeHtmlEntitiesTest,
    testing::Values(
        // Named references, including the HTML5-only and case-variant names.
        DecodeCase{"Tom &amp; Jerry", "Tom & Jerry"}, DecodeCase{"&quot;Hi&quot;", "\"Hi\""},
        DecodeCase{"&lt;b&gt;", "<b>"}, DecodeCase{"&AMP;", "&"}, DecodeCase{"&apos;", "'"},
        DecodeCase{"caf&eacute;", "caf\xC3\xA9"}, DecodeCase{"&Afr;", "\xF0\x9D\x94\x84"},
        DecodeCase{"Gr\xC3\xBC\xC3\x9F"
                   "e &amp; mehr",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e & mehr"},
        // Names that stand for two code points.
        DecodeCase{"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"}, DecodeCase{"&fjlig;", "fj"},
        // Numeric references, with or without the semicolon.
        DecodeCase{"&#39;", "'"}, DecodeCase{"&#229;", "\xC3\xA5"}, DecodeCase{"&#xE5;", "\xC3\xA5"},
        DecodeCase{"&#XE5;", "\xC3\xA5"}, DecodeCase{"&#x1F600;", "\xF0\x9F\x98\x80"}, DecodeCase{"&#00065;", "A"},
        DecodeCase{"&#65", "A"}, DecodeCase{"&#x41B", "\xD0\x9B"}, DecodeCase{"&#x41g", "Ag"},
        DecodeCase{"&#12a;",
                   "\x0C"
                   "a;"},
        DecodeCase{"&#0000000000000000000000065;", "A"}, DecodeCase{"&#x10000;", "\xF0\x90\x80\x80"},
        DecodeCase{"&#9;", "\x09"}, DecodeCase{"&#12;", "\x0C"},
        // No double decoding; neighbouring ampersands.
        DecodeCase{"&amp;amp;", "&amp;"}, DecodeCase{"&&amp;", "&&"}, DecodeCase{"&#38;#38;", "&#38;"},
        DecodeCase{"&copy;&copy&copy", "\xC2\xA9\xC2\xA9\xC2\xA9"},
        // Legacy names work without the semicolon, the longest one that fits; others need it.
        DecodeCase{"&amp", "&"}, DecodeCase{"&amp &lt;", "& <"},
        DecodeCase{"&copy2024",
                   "\xC2\xA9"
                   "2024"},
        DecodeCase{"&notit;", "\xC2\xACit;"}, DecodeCase{"&notin;", "\xE2\x88\x89"}, DecodeCase{"&noti", "\xC2\xACi"},
        DecodeCase{"&ampx", "&x"}, DecodeCase{"&lt", "<"}, DecodeCase{"&LT", "<"}, DecodeCase{"&gtgt", ">gt"},
        DecodeCase{"&Eacute", "\xC3\x89"}, DecodeCase{"&eacute\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        DecodeCase{"&amp\xC3\xA9", "&\xC3\xA9"}, DecodeCase{"&frac12;&frac34", "\xC2\xBD\xC2\xBE"},
        DecodeCase{"&nbsp&nbsp", "\xC2\xA0\xC2\xA0"}, DecodeCase{"&AElig&AElig;", "\xC3\x86\xC3\x86"},
        DecodeCase{"fish &chips", "fish &chips"}, DecodeCase{"&ab;", "&ab;"},
        // 0x80-0x9F are read as Windows-1252 where it has a character there.
        DecodeCase{"&#128;", "\xE2\x82\xAC"}, DecodeCase{"&#x80;", "\xE2\x82\xAC"}, DecodeCase{"&#x81;", "\xC2\x81"},
        DecodeCase{"&#x9F;", "\xC5\xB8"}, DecodeCase{"&#150;", "\xE2\x80\x93"}, DecodeCase{"&#13;", "\x0D"},
        DecodeCase{"&#x0D", "\x0D"},
        // Zero, surrogates and values past U+10FFFF become U+FFFD; controls and non-characters go.
        DecodeCase{"&#0;", "\xEF\xBF\xBD"}, DecodeCase{"&#x00;", "\xEF\xBF\xBD"},
        DecodeCase{"&#xD800;", "\xEF\xBF\xBD"}, DecodeCase{"&#xDFFF;", "\xEF\xBF\xBD"},
        DecodeCase{"&#x110000;", "\xEF\xBF\xBD"}, DecodeCase{"&#99999999999;", "\xEF\xBF\xBD"},
        DecodeCase{"&#xFFFFFFFFFFFFFFFF;", "\xEF\xBF\xBD"}, DecodeCase{"&#1;", ""}, DecodeCase{"&#x7F;", ""},
        DecodeCase{"&#11;", ""}, DecodeCase{"&#xFDD0;", ""}, DecodeCase{"&#xFFFE;", ""}, DecodeCase{"&#x1FFFF;", ""},
        DecodeCase{"&#x10FFFF;", ""},
        // Kept as written: unknown, wrong case, malformed.
        DecodeCase{"&nosuch;", "&nosuch;"}, DecodeCase{"&Amp;", "&Amp;"}, DecodeCase{"&;", "&;"},
        DecodeCase{"&#;", "&#;"}, DecodeCase{"&#x;", "&#x;"}, DecodeCase{"&#X;", "&#X;"}, DecodeCase{"&#x;x", "&#x;x"},
        DecodeCase{"&#xG1;", "&#xG1;"}, DecodeCase{"&# 65;", "&# 65;"}, DecodeCase{"&#+65;", "&#+65;"},
        DecodeCase{"&#-65;", "&#-65;"}, DecodeCase{"&#", "&#"}, DecodeCase{"&#x", "&#x"}, DecodeCase{"&a", "&a"},
        DecodeCase{"&\x09"
                   "amp;",
                   "&\x09"
                   "amp;"},
        DecodeCase{"a &", "a &"}, DecodeCase{"", ""}));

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
