// Enciphering a text handed over in pieces, and the store's piecewise dictionary save, give
// the bytes of the whole-text path.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "game/foundation/CryptographyManager.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

std::string sampleText(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(' ' + i * 7 % 90);
  return text;
}

TEST(EncryptionPiecesTest, AnySplitGivesTheWholeTextsCipherText) {
  const auto& crypto = CryptographyManager::instance();
  // Sizes around the cipher's block, the Base64 group and the internal piece.
  for (const std::size_t size : {0u, 1u, 2u, 3u, 15u, 16u, 17u, 47u, 48u, 16383u, 16384u, 16385u, 70001u}) {
    const std::string text = sampleText(size);
    const std::string whole = crypto.EncryptString(text, "pw");
    for (const std::size_t step : {1u, 2u, 5u, 16u, 1000u, 20000u}) {
      if (step == 1 && size > 100) continue;
      std::string out = "left over";
      CryptographyManager::Encryption encryption("pw", out);
      out.clear();
      for (std::size_t at = 0; at < size; at += step) encryption.append(std::string_view(text).substr(at, step));
      encryption.finish();
      EXPECT_EQ(out, whole) << "size " << size << ", pieces of " << step;
    }
  }
}

TEST(EncryptionPiecesTest, DictionarySaveIsTheCipherTextOfTheWholeText) {
  engine::Log::setStderrEnabled(false);
  testing_support::TempFolder root;
  engine::DeviceInfo::setPersistentDataPath(root.path());
  engine::DeviceInfo::setDeviceUniqueIdentifier("device-A");
  DataManager::Dispose();
  // Many runs of entries, some of them with texts that need escaping or are not ASCII.
  DataManager::Dictionary<std::string, std::string> dict;
  for (int i = 0; i < 5000; ++i)
    dict.emplace("key" + std::to_string(i), i % 700 == 0 ? "\"ä\"\n" + std::to_string(i) : std::to_string(i * 31));
  auto& store = DataManager::instance();
  store.SaveDictionary(dict, "big");
  DataManager::Flush();
  const std::string text = DataManager::SerealizeDictionary(dict);
  ASSERT_GT(text.size(), 3u * 16384u);
  const std::string expected = CryptographyManager::instance().EncryptString(text, "device-A");
  std::string stored;
  {
    std::ifstream in(root.path() / "_Game_data" / CryptographyManager::instance().ToBase64("big"), std::ios::binary);
    stored.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(stored, expected);
  EXPECT_EQ((store.LoadDictionary<std::string, std::string>("big").size()), dict.size());
  DataManager::Dispose();
  engine::DeviceInfo::resetOverrides();
  engine::Log::setStderrEnabled(true);
}

}  // namespace
}  // namespace Velquiz
