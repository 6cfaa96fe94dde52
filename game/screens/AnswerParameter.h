#pragma once

#include <string>

namespace Velquiz {

// What one answer button shows and whether it is the right one.
struct AnswerParameter {
  bool isCorrect = false;
  std::string questionText;  // the answer's text
  std::string letter;        // "A" to "D"
};

}  // namespace Velquiz
