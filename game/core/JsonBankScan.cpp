// Built with AVX2 on x86-64 (see CMakeLists.txt): simdjson's On-Demand API is compiled for
// one instruction set. Only simdjson and plain views are used here, so that no standard
// library code compiled for AVX2 can be shared with the rest of the program; the records
// are built by the sink, in code built for the baseline.
#include "game/core/JsonBankScan.h"

#include <simdjson.h>

namespace Velquiz::QuestionBankReaders {
namespace {

namespace od = simdjson::ondemand;

static_assert(kScanPadding >= simdjson::SIMDJSON_PADDING);

bool Same(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The field a key fills; `spaced` is set for a key written "Wrong Answer…".
bool FieldOf(const char* key, std::size_t size, QuestionField& field, bool& spaced) {
  spaced = size >= 12 && Same(key, "Wrong Answer", 12);
  if (spaced) {
    if (size != 13 || key[12] < '1' || key[12] > '3') return false;
    field = static_cast<QuestionField>(static_cast<int>(QuestionField::WrongAnswer1) + (key[12] - '1'));
    return true;
  }
  switch (size) {
    case 3: field = QuestionField::QID; return Same(key, "QID", 3);
    case 7: field = QuestionField::CORRECT; return Same(key, "CORRECT", 7);
    case 8: field = QuestionField::Question; return Same(key, "Question", 8);
    case 9:
      field = QuestionField::Category;
      return Same(key,
                  "\xD0\xA1"
                  "ategory",
                  9);
    case 10: field = QuestionField::Difficulty; return Same(key, "Difficulty", 10);
    case 12:
      if (!Same(key, "WrongAnswer", 11) || key[11] < '1' || key[11] > '3') return false;
      field = static_cast<QuestionField>(static_cast<int>(QuestionField::WrongAnswer1) + (key[11] - '1'));
      return true;
  }
  return false;
}

bool ScanQuestion(od::value element, JsonBankSink& sink, JsonBankScanResult& result) {
  od::object object;
  if (element.get_object().get(object) != simdjson::SUCCESS) return false;
  sink.BeginQuestion();
  for (auto entry : object) {
    od::field field;
    if (std::move(entry).get(field) != simdjson::SUCCESS) return false;
    // The key as written up to its closing quote; a key with an escape is unescaped first.
    const char* raw = field.key().raw();
    std::size_t size = 0;
    while (raw[size] != '"' && raw[size] != '\\') ++size;
    const char* key = raw;
    bool rawSpaced = size >= 12 && Same(raw, "Wrong Answer", 12);
    if (raw[size] == '\\') {
      std::string_view unescaped;
      if (field.unescaped_key().get(unescaped) != simdjson::SUCCESS) return false;
      key = unescaped.data();
      size = unescaped.size();
    }
    QuestionField which{};
    bool spaced = false;
    const bool known = FieldOf(key, size, which, spaced);
    // Only a key whose raw text starts "Wrong Answer" is read in that spelling.
    if (spaced && !rawSpaced) continue;
    if (rawSpaced) ++result.spacedKeys;
    if (!known) continue;
    std::string_view value;
    if (field.value().get_string().get(value) != simdjson::SUCCESS) return false;
    if (!sink.Text(which, value)) return false;
  }
  return true;
}

od::parser& Parser() {
  thread_local od::parser parser;
  return parser;
}

}  // namespace

void ReleaseScanMemory() { Parser() = od::parser{}; }

JsonBankScanResult ScanJsonBank(std::string_view text, JsonBankSink& sink) {
  od::parser& parser = Parser();
  JsonBankScanResult result;
  od::document document;
  if (parser.iterate(text.data(), text.size(), text.size() + kScanPadding).get(document) != simdjson::SUCCESS)
    return result;
  od::array array;
  if (document.get_array().get(array) != simdjson::SUCCESS) return result;
  for (auto element : array) {
    od::value value;
    if (std::move(element).get(value) != simdjson::SUCCESS) return result;
    if (!ScanQuestion(value, sink, result)) return result;
  }
  // Past the array's end nothing but white space may follow: no token left to point at.
  const char* rest = nullptr;
  result.complete = document.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
  return result;
}

}  // namespace Velquiz::QuestionBankReaders
