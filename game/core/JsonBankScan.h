#pragma once

#include <cstddef>
#include <string_view>

namespace Velquiz::QuestionBankReaders {

// The text fields of a question, in record order.
enum class QuestionField { QID, Category, Difficulty, Question, CORRECT, WrongAnswer1, WrongAnswer2, WrongAnswer3 };

// Receives a JSON bank's questions as the scan meets them.
class JsonBankSink {
 public:
  virtual ~JsonBankSink() = default;
  virtual void BeginQuestion() = 0;
  // One known key's text, unescaped (the view lives until the scan ends). False stops the
  // scan as failed.
  virtual bool Text(QuestionField field, std::string_view value) = 0;
};

struct JsonBankScanResult {
  bool complete = false;  // an array of objects whose known keys all hold texts, nothing after it
  // Keys whose text starts "Wrong Answer" (the spelling read as "WrongAnswer").
  std::size_t spacedKeys = 0;
};

// One pass of simdjson On-Demand over `text`, which must be followed by at least
// `kScanPadding` readable bytes (of any value) inside its allocation. Keys that match no
// field are skipped unread.
inline constexpr std::size_t kScanPadding = 64;
JsonBankScanResult ScanJsonBank(std::string_view text, JsonBankSink& sink);

// Frees the parser's buffers (they are kept between banks, sized for the largest one).
void ReleaseScanMemory();

// False where the scan's instructions cannot run (it is built for AVX2 on x86-64).
bool CanScanJsonBank();

}  // namespace Velquiz::QuestionBankReaders
