// Generating one 15-rung level from a generated 100,000-question bank, as the game does it
// (Level, through the candidate index) beside the plain scan of the bank for every age
// limit, on the same bank, history and random sequence.
//
// Histories, by the benchmark argument:
//   0: every question shown within the last hour. The limits of 336 down to 12 hours all
//      fail; the plain scan finds its candidates at the 29th try, 0 hours.
//   1: every question shown a day or more ahead (a clock set back): all 31 tries fail and
//      every rung draws from the whole bank.
//   2: nothing shown yet: the first try finds every question of the difficulty.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/GeneratedBank.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/DateTime.h"
#include "game/core/CandidateIndex.h"
#include "game/core/Level.h"
#include "game/core/QuestionTimeController.h"
#include "game/core/QuestionsController.h"

namespace {

using engine::DateTime;
using Velquiz::QuestionTimeController;

constexpr int kRungs = 15;
constexpr std::uint64_t kSeed = 7;

const DateTime kNow = DateTime::FromYmdHms(2031, 7, 14, 9, 30);

// A world whose scene holds the question bank, read from the generated asset, with the
// data store in a folder of its own and the clock standing at kNow.
struct BankWorld {
  BankWorld() {
    engine::Log::setStderrEnabled(false);
    engine::DeviceInfo::setPersistentDataPath(data.path());
    engine::DeviceInfo::setDeviceUniqueIdentifier("bench-device-0001");
    engine::DeviceInfo::setSystemLanguage(engine::SystemLanguage::English);
    DateTime::setNowSource([] { return kNow; });
    bench_support::WriteFile(assets.path(), "bench_bank.json",
                             bench_support::GenerateJsonBank(bench_support::kBankQuestions));
    engine::Resources::setRoot(assets.path());
    world = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
    nlohmann::json controller = {{"type", "QuestionsController"}};
    controller["fields"] = {{"questionsDataJsons", {"bench_bank"}}, {"germamDataFiles", nlohmann::json::array()}};
    nlohmann::json object = {{"name", "Questions"}, {"components", nlohmann::json::array({controller})}};
    world->LoadSceneFromJson({{"objects", nlohmann::json::array({object})}}, "game");
  }

  std::span<const Velquiz::QuestionItem> bank() const {
    const auto* questions = Velquiz::QuestionsController::instance();
    return questions ? std::span<const Velquiz::QuestionItem>(questions->questions())
                     : std::span<const Velquiz::QuestionItem>();
  }

  bench_support::TempFolder assets;
  bench_support::TempFolder data;
  std::unique_ptr<engine::World> world;
};

BankWorld& bankWorld() {
  static BankWorld world;
  return world;
}

QuestionTimeController::Map makeHistory(std::span<const Velquiz::QuestionItem> bank, int kind) {
  QuestionTimeController::Map history;
  if (kind == 2) return history;
  std::mt19937 rng(42);
  for (const auto& item : bank) {
    // Whole ticks strictly inside the window, never exactly now.
    const std::int64_t ticks = kind == 0
                                   ? -std::uniform_int_distribution<std::int64_t>(1, DateTime::kTicksPerHour - 1)(rng)
                                   : std::uniform_int_distribution<std::int64_t>(25 * DateTime::kTicksPerHour,
                                                                                 72 * DateTime::kTicksPerHour)(rng);
    history[item.QID] = kNow.AddTicks(ticks).ToBinary();
  }
  return history;
}

// Puts the history of `kind` in place; false (and the benchmark skipped) when the bank or
// the history is not what the benchmark is about.
bool prepare(benchmark::State& state, int kind) {
  const auto bank = bankWorld().bank();
  if (bank.size() != static_cast<std::size_t>(bench_support::kBankQuestions)) {
    state.SkipWithError("the generated bank did not load whole");
    return false;
  }
  QuestionTimeController::setData(makeHistory(bank, kind));
  for (const auto& item : bank) {
    const bool asMeant = kind == 0   ? !item.IsAllowedByTime(12) && item.IsAllowedByTime(0)
                         : kind == 1 ? !item.IsAllowedByTime(-24)
                                     : item.IsAllowedByTime(336);
    if (!asMeant) {
      state.SkipWithError("the history does not hold what this run is about");
      return false;
    }
  }
  return true;
}

void report(benchmark::State& state) {
  state.counters["questions"] = bench_support::kBankQuestions;
  state.counters["rungs"] = kRungs;
}

// The game's path: a Level, which also records its first rung as shown. That record is put
// back after each level, outside the timing, so every level sees the same history.
void BM_Level(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  if (!prepare(state, kind)) return;
  const auto original = QuestionTimeController::data();
  // The bank's candidate index is built once, by the first level of the run; not timed.
  { const Velquiz::Level first(kRungs); }
  QuestionTimeController::setData(original);
  for (auto _ : state) {
    engine::Random::initState(kSeed);
    const Velquiz::Level level(kRungs);
    benchmark::DoNotOptimize(level.questions().data());
    state.PauseTiming();
    const std::string& first = level.questions().front().QID;
    if (const auto it = original.find(first); it != original.end())
      QuestionTimeController::SetLastShow(first, DateTime::FromBinary(it->second));
    else
      QuestionTimeController::setData(original);
    state.ResumeTiming();
  }
  report(state);
}
BENCHMARK(BM_Level)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same level drawn by scanning the bank for every age limit, with a history lookup per
// question of the difficulty.
void BM_LevelPlainScan(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  if (!prepare(state, kind)) return;
  const auto bank = bankWorld().bank();
  for (auto _ : state) {
    engine::Random::initState(kSeed);
    benchmark::DoNotOptimize(Velquiz::ScanLevelPositions(bank, kRungs));
  }
  report(state);
}
BENCHMARK(BM_LevelPlainScan)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the first level of a run pays once: building the bank's index and reading every
// question's show time from the history, then one query per rung.
void BM_CandidateIndex(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  if (!prepare(state, kind)) return;
  const auto bank = bankWorld().bank();
  for (auto _ : state) {
    Velquiz::CandidateIndex index(bank);
    std::size_t total = 0;
    for (int rung = 1; rung <= kRungs; ++rung)
      total += index.Candidates(Velquiz::Level::QuestionToDifficulty(rung), {}).size();
    benchmark::DoNotOptimize(total);
  }
  report(state);
}
BENCHMARK(BM_CandidateIndex)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
