// Feeds arbitrary text, and arbitrary ciphertext bytes, to the decipher step.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "game/foundation/CryptographyManager.h"

namespace {

constexpr std::string_view Password = "fuzz-device";

bool isUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (engine::DecodeUtf8(text, pos) == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& crypto = Velquiz::CryptographyManager::instance();
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // Odd first byte: the rest is raw ciphertext, so that the padding check and the text
  // decoding get exercised and not only the Base64 reader.
  std::string cipherText(rest);
  if (data[0] & 1) {
    cipherText = crypto.ToBase64(rest);
    for (auto& c : cipherText)
      if (c == '-') c = '/';
  }
  const auto plain = crypto.DecryptString(cipherText, Password);
  if (!plain) return 0;
  if (!isUtf8(*plain)) __builtin_trap();
  if (crypto.DecryptString(crypto.EncryptString(*plain, Password), Password) != plain) __builtin_trap();
  return 0;
}
