// Reading a generated 100,000-question JSON bank with the game's reader, beside plain parses
// of the same text by simdjson (the yardstick: its document parse, parser reused) and by
// nlohmann-json (the plain reader's parser, used for banks the one pass leaves to it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#ifdef VELQUIZ_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include "bench/support/GeneratedBank.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/core/JsonBankScan.h"
#include "game/core/QuestionBankReaders.h"

namespace {

constexpr const char* kAsset = "bench_bank";

struct BankFile {
  BankFile() : text(bench_support::GenerateJsonBank(bench_support::kBankQuestions)) {
    engine::Log::setStderrEnabled(false);
    path = bench_support::WriteFile(folder.path(), std::string(kAsset) + ".json", text);
    engine::Resources::setRoot(folder.path());
  }
  bench_support::TempFolder folder;
  std::string text;
  std::filesystem::path path;
};

const BankFile& bankFile() {
  static const BankFile file;
  return file;
}

void report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bankFile().text.size()));
  state.counters["questions"] = bench_support::kBankQuestions;
  state.counters["MB"] = static_cast<double>(bankFile().text.size()) / 1.0e6;
}

// The game's reader on the text, from the bytes to the records (both key spellings matched
// and entities decoded on the way). Freeing the records afterwards is not timed: the game
// keeps them, and the parses below keep their parser's memory too.
void BM_ReadJsonBank(benchmark::State& state) {
  const auto& file = bankFile();
  for (auto _ : state) {
    auto result = Velquiz::QuestionBankReaders::ReadJsonBank(kAsset, file.text);
    if (result.questions.size() != static_cast<std::size_t>(bench_support::kBankQuestions)) {
      state.SkipWithError("the generated bank did not read whole");
      break;
    }
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result = {};
    state.ResumeTiming();
  }
  report(state);
}
BENCHMARK(BM_ReadJsonBank)->Unit(benchmark::kMillisecond);

// The one pass alone, texts counted instead of stored: what the reader costs before the
// records' own memory (eight strings per question, most too long for the string's inline
// buffer, so about five heap blocks per question).
void BM_ScanJsonBankOnly(benchmark::State& state) {
  struct CountingSink final : Velquiz::QuestionBankReaders::JsonBankSink {
    void BeginQuestion() override { ++questions; }
    bool Text(Velquiz::QuestionBankReaders::QuestionField, std::string_view value) override {
      bytes += value.size();
      return true;
    }
    std::size_t questions = 0, bytes = 0;
  };
  const auto& file = bankFile();
  std::string padded = file.text;
  padded.append(Velquiz::QuestionBankReaders::kScanPadding, '\0');
  const std::string_view text(padded.data(), file.text.size());
  for (auto _ : state) {
    CountingSink sink;
    const auto scan = Velquiz::QuestionBankReaders::ScanJsonBank(text, sink);
    if (!scan.complete || sink.questions != static_cast<std::size_t>(bench_support::kBankQuestions)) {
      state.SkipWithError("the generated bank did not scan whole");
      break;
    }
    benchmark::DoNotOptimize(sink.bytes);
  }
  report(state);
}
BENCHMARK(BM_ScanJsonBankOnly)->Unit(benchmark::kMillisecond);

// As the question bank loads it: the asset read from disk, then the reader.
void BM_LoadJsonBankAsset(benchmark::State& state) {
  bankFile();
  for (auto _ : state) {
    const auto text = engine::Resources::loadText(kAsset);
    if (!text) {
      state.SkipWithError("the generated bank asset is missing");
      break;
    }
    benchmark::DoNotOptimize(Velquiz::QuestionBankReaders::ReadJsonBank(kAsset, *text));
  }
  report(state);
}
BENCHMARK(BM_LoadJsonBankAsset)->Unit(benchmark::kMillisecond);

// nlohmann-json alone: a document tree of the text, no records.
void BM_NlohmannParse(benchmark::State& state) {
  const auto& file = bankFile();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(file.text));
  report(state);
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

#ifdef VELQUIZ_HAVE_SIMDJSON
// simdjson's document parse of the same text, with its parser reused as simdjson intends.
void BM_SimdjsonParse(benchmark::State& state) {
  const simdjson::padded_string padded(bankFile().text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element document;
    if (parser.parse(padded).get(document) != simdjson::SUCCESS) {
      state.SkipWithError("simdjson did not parse the generated bank");
      break;
    }
    benchmark::DoNotOptimize(document);
  }
  report(state);
}
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);

// simdjson from the file: read into a padded buffer, then parse.
void BM_SimdjsonLoadAndParse(benchmark::State& state) {
  const auto path = bankFile().path.string();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element document;
    if (parser.load(path).get(document) != simdjson::SUCCESS) {
      state.SkipWithError("simdjson did not load the generated bank");
      break;
    }
    benchmark::DoNotOptimize(document);
  }
  report(state);
}
BENCHMARK(BM_SimdjsonLoadAndParse)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
