#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game/core/QuestionItem.h"

namespace Velquiz::QuestionBankReaders {

// The JSON bank read in one pass straight into records (simdjson On-Demand): both spellings
// of the wrong-answer keys are matched during the parse and entities are decoded as each
// text is stored. It gives the records only for a bank it can read exactly as the game's
// plain reader would; for anything else (a bank that does not parse, a value of the wrong
// type, a text the key repair would have changed) it gives nullopt, and the plain reader
// decides and reports.
std::optional<std::vector<QuestionItem>> ReadJsonBankFast(std::string_view text);

// Frees what the reader keeps between banks for speed (a copy of the largest bank and the
// parser's buffers); the next bank allocates them again.
void ReleaseJsonBankReaderMemory();

}  // namespace Velquiz::QuestionBankReaders
