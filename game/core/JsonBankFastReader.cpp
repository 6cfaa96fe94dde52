#include "game/core/JsonBankFastReader.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/text/HtmlEntities.h"
#include "game/core/JsonBankScan.h"

namespace Velquiz::QuestionBankReaders {
namespace {

// The input followed by the bytes the scan may read past its end, kept between banks.
class PaddedBuffer {
 public:
  void release() {
    bytes_.reset();
    capacity_ = 0;
  }

  std::string_view hold(std::string_view text) {
    const std::size_t needed = text.size() + kScanPadding;
    if (needed > capacity_) {
      bytes_ = std::make_unique<char[]>(needed);
      capacity_ = needed;
    }
    std::memcpy(bytes_.get(), text.data(), text.size());
    std::memset(bytes_.get() + text.size(), 0, kScanPadding);
    return {bytes_.get(), text.size()};
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
};

// Occurrences of a quote followed by "Wrong Answer", found by their capital A: a letter
// that texts use far less than the quote or the space, so memchr skips long stretches.
std::size_t CountQuotedSpacedKeys(std::string_view text) {
  constexpr std::string_view head = "\"Wrong ";
  constexpr std::string_view tail = "Answer";
  std::size_t count = 0;
  for (std::size_t at = text.find('A', head.size()); at != std::string_view::npos; at = text.find('A', at + 1))
    if (text.substr(at - head.size(), head.size()) == head && text.substr(at, tail.size()) == tail) ++count;
  return count;
}

std::string QuestionItem::*MemberOf(QuestionField field) {
  switch (field) {
    case QuestionField::QID: return &QuestionItem::QID;
    case QuestionField::Category: return &QuestionItem::Сategory;
    case QuestionField::Difficulty: return &QuestionItem::Difficulty;
    case QuestionField::Question: return &QuestionItem::Question;
    case QuestionField::CORRECT: return &QuestionItem::CORRECT;
    case QuestionField::WrongAnswer1: return &QuestionItem::WrongAnswer1;
    case QuestionField::WrongAnswer2: return &QuestionItem::WrongAnswer2;
    case QuestionField::WrongAnswer3: return &QuestionItem::WrongAnswer3;
  }
  return &QuestionItem::QID;
}

// Fills the records as the scan goes, decoding entities as each text is stored.
class RecordSink final : public JsonBankSink {
 public:
  explicit RecordSink(std::vector<QuestionItem>& questions) : questions_(questions) {}

  void BeginQuestion() override { questions_.emplace_back(); }

  bool Text(QuestionField field, std::string_view value) override {
    std::string& target = questions_.back().*MemberOf(field);
    const bool decoded = field != QuestionField::QID && field != QuestionField::Difficulty;
    if (decoded && value.find('&') != std::string_view::npos) {
      target = engine::DecodeHtmlEntities(value);
    } else {
      target.assign(value);
    }
    return true;
  }

 private:
  std::vector<QuestionItem>& questions_;
};

PaddedBuffer& Buffer() {
  thread_local PaddedBuffer buffer;
  return buffer;
}

}  // namespace

void ReleaseJsonBankReaderMemory() {
  Buffer().release();
  if (CanScanJsonBank()) ReleaseScanMemory();
}

std::optional<std::vector<QuestionItem>> ReadJsonBankFast(std::string_view text) {
  if (!CanScanJsonBank()) return std::nullopt;
  PaddedBuffer& buffer = Buffer();
  // The plain reader repairs every quote followed by "Wrong Answer", in texts too: the one
  // pass matches the keys, and leaves any other occurrence (a text it would change) to it.
  const std::size_t spacedInText = CountQuotedSpacedKeys(text);
  std::vector<QuestionItem> questions;
  // The shipped banks take about 200 bytes per question.
  questions.reserve(text.size() / 200 + 1);
  RecordSink sink(questions);
  const auto scan = ScanJsonBank(buffer.hold(text), sink);
  // Every "Wrong Answer" after a quote must have been a key the scan read in that spelling:
  // each such key is one of them, so equal counts leave none elsewhere.
  if (!scan.complete || scan.spacedKeys != spacedInText) return std::nullopt;
  return questions;
}

bool CanScanJsonBank() {
#if defined(VELQUIZ_JSON_SCAN_AVX2)
  static const bool supported =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("pclmul");
  return supported;
#else
  return true;
#endif
}

}  // namespace Velquiz::QuestionBankReaders
