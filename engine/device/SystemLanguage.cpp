/*
 * Maps between language values, their English names and locale strings. Names are looked up by
 * position in one table, and locale codes by searching a second table. A locale string is first
 * cut at its codeset or modifier and lowered, then split into language and territory; only Chinese
 * uses the territory, to pick the script. Input that matches nothing becomes Unknown when it is a
 * locale and nullopt when it is a name.
 */
#include "engine/device/SystemLanguage.h"

#include <array>
#include <string>
#include <utility>

namespace engine {
namespace {

// A name's position is the numeric value of its enumerator, because ToString and
// ParseSystemLanguage cast between index and enum. Adding or moving a language means changing the
// enum and this list together. "Unknown" must stay last, since ToString falls back to the last
// entry.
constexpr std::array<std::string_view, 43> Names{
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

// ISO 639 codes (with the old ones some systems still use) to languages.
constexpr std::pair<std::string_view, SystemLanguage> Codes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
};

// Plain ASCII arithmetic, so the result does not depend on the process locale as std::tolower's
// does. Bytes outside A to Z pass through unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = lowerAscii(c);
  return out;
}

}  // namespace

// A value outside the table, including a negative one that turns huge in the cast, gives "Unknown"
// instead of reading past the end.
std::string_view ToString(SystemLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  return index < Names.size() ? Names[index] : Names.back();
}

// Tries each name in turn and ignores ASCII case, so "french" gives French. The text "unknown"
// succeeds with the Unknown language; nullopt means that no name matched.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (equalsIgnoringCase(Names[i], name)) return static_cast<SystemLanguage>(i);
  return std::nullopt;
}

// For example, "zh_TW.UTF-8" is cut to "zh_TW" and lowered to "zh_tw", then splits into "zh" and
// "tw" and gives ChineseTraditional. "pt_BR" gives Portuguese because the territory is ignored
// there, and "C" matches no code and gives Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string name = lowered(locale.substr(0, locale.find_first_of(".@")));
  const auto separator = name.find_first_of("_-");
  // Both views point into the local string above, so that string must stay alive and unchanged
  // while they are used. Without a separator the whole name is the language.
  const std::string_view language = std::string_view(name).substr(0, separator);
  // The npos case needs its own branch: npos + 1 wraps to 0, which would make the whole name the
  // territory.
  const std::string_view territory =
      separator == std::string::npos ? std::string_view{} : std::string_view(name).substr(separator + 1);
  // Chinese is settled before the table search because one code covers three results. A territory
  // or script that is absent or not listed here gives plain Chinese.
  if (language == "zh") {
    if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant")
      return SystemLanguage::ChineseTraditional;
    if (territory == "cn" || territory == "sg" || territory == "hans") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  for (const auto& [code, value] : Codes)
    if (code == language) return value;
  return SystemLanguage::Unknown;
}

}  // namespace engine
