// Saving a large dictionary through the data store (text form, cipher, Base64, atomic
// file replace) beside the baseline of OpenSSL enciphering the same plain text and writing
// the ciphertext the same way (temporary file, flush, rename), and the steps alone. The
// store writes on a thread of its own: each save waits for it (DataManager::Flush), and both
// sides count the CPU time of the whole process, so that the disk write is in the figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <openssl/evp.h>

#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/AtomicFile.h"
#include "game/foundation/CryptographyManager.h"
#include "game/foundation/DataManager.h"

namespace {

constexpr const char* DeviceId = "bench-device-0001";

// A data folder of its own for the run, removed at exit.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velquiz-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    engine::Log::setStderrEnabled(false);
    engine::DeviceInfo::setPersistentDataPath(path_);
    engine::DeviceInfo::setDeviceUniqueIdentifier(DeviceId);
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

void useBenchFolder() { static BenchFolder folder; }

// Question-history shaped: question ids to tick counts, in the store's own dictionary.
const Velquiz::DataManager::Dictionary<std::string, std::int64_t>& history() {
  static const auto dict = [] {
    Velquiz::DataManager::Dictionary<std::string, std::int64_t> d;
    for (std::int64_t i = 0; i < 100'000; ++i) d.emplace(std::to_string(1000 + i), 638'700'000'000'000'000 + i * 7919);
    return d;
  }();
  return dict;
}

const std::string& historyText() {
  static const std::string text = Velquiz::DataManager::SerealizeDictionary(history());
  return text;
}

void BM_SaveDictionary(benchmark::State& state) {
  useBenchFolder();
  auto& store = Velquiz::DataManager::instance();
  for (auto _ : state) {
    store.SaveDictionary(history(), "questionTime");
    Velquiz::DataManager::Flush();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * historyText().size()));
  state.counters["entries"] = static_cast<double>(history().size());
}
BENCHMARK(BM_SaveDictionary)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The baseline: AES-256-CBC of the plain text with OpenSSL's EVP calls (key and IV as the
// store's), written through the same atomic file replace. No text form, no Base64.
void BM_OpenSslEncipherAndWrite(benchmark::State& state) {
  useBenchFolder();
  const std::string& plain = historyText();
  const auto file = engine::DeviceInfo::persistentDataPath() / "baseline.bin";
  std::array<unsigned char, 32> key{};
  EVP_Digest(DeviceId, std::char_traits<char>::length(DeviceId), key.data(), nullptr, EVP_sha256(), nullptr);
  const std::array<unsigned char, 16> iv{};
  std::vector<unsigned char> cipher(plain.size() + 16);
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(context, cipher.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(context, cipher.data() + n1, &n2);
    engine::WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(cipher.data()), static_cast<std::size_t>(n1 + n2)));
  }
  EVP_CIPHER_CTX_free(context);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_OpenSslEncipherAndWrite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SerealizeDictionary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Velquiz::DataManager::SerealizeDictionary(history()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * historyText().size()));
}
BENCHMARK(BM_SerealizeDictionary)->Unit(benchmark::kMillisecond);

void BM_EncryptStringAndBase64(benchmark::State& state) {
  const auto& crypto = Velquiz::CryptographyManager::instance();
  for (auto _ : state) benchmark::DoNotOptimize(crypto.EncryptString(historyText(), DeviceId));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * historyText().size()));
}
BENCHMARK(BM_EncryptStringAndBase64)->Unit(benchmark::kMillisecond);

void BM_LoadDictionary(benchmark::State& state) {
  useBenchFolder();
  auto& store = Velquiz::DataManager::instance();
  store.SaveDictionary(history(), "questionTime");
  for (auto _ : state) benchmark::DoNotOptimize(store.LoadDictionary<std::string, std::int64_t>("questionTime"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * historyText().size()));
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
