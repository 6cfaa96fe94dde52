#pragma once

#include <string>
#include <vector>

#include "engine/device/SystemLanguage.h"
#include "game/localization/OrderedMap.h"

namespace NimbLocalization {

using SystemLanguage = engine::SystemLanguage;

// Key -> text of one language, keys in file order.
using TranslationTexts = OrderedMap<std::string, std::string>;
// Language -> its texts, languages in header order.
using Translations = OrderedMap<SystemLanguage, TranslationTexts>;

// Something wrong with the table that loading stepped around.
struct TranslationProblem {
  int line = 0;  // line of the file (1-based) at which the offending row starts
  std::string message;
};

// What the reader made of a table text: everything that could be loaded, and why the rest
// could not.
struct TranslationTable {
  Translations translations;
  std::vector<TranslationProblem> problems;
};

}  // namespace NimbLocalization
