/*
 * Cuts a command text into arguments in a single pass, tracking whether it is inside quotes and
 * whether an argument has begun.
 */
#include "game/foundation/kit/CommandArguments.h"

namespace NimbKit {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  // Kept apart from current being empty, so that "" yields an empty argument while spaces alone
  // yield none.
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (isSpace(c) && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      // A moved-from string has no specified content, so it is emptied before reuse.
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

}  // namespace NimbKit
